// The program between wWinMain and its exit code, with the services of the
// caller's choosing (a test answers the error box).
#pragma once

#include "window_services.hpp"

#include <windows.h>

namespace vek::gui {

// The window's life: 0 after a normal close; 1, after the error box, when the
// window cannot be made.
int run_program(HINSTANCE instance, int show_command, WindowServices services = {});

} // namespace vek::gui
