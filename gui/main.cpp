// vek-cleaner: the windowed front end of the cleaning engine.
#include "program.hpp"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
    return vek::gui::run_program(instance, show_command);
}
