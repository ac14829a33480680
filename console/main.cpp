// vek-cleaner-cli: the console front end of the cleaning engine.
#include "cli.hpp"
#include "console_setup.hpp"

#include "vek/text.hpp"

#include <exception>
#include <string>
#include <vector>

// Wide arguments: the ANSI code page would turn letters it lacks into '?' and
// look-alikes (fullwidth letters, dots and slashes) into other, real paths.
int wmain(int argc, wchar_t **argv) {
    using namespace vek::console;
    const ConsoleStateGuard console_state;
    setup_console();
    StdoutOutput out;
    StdinSource source;
    InputReader in(source);
    const ConsoleServices services = system_services();
    Console console{out, in, services};
    try {
        vek::cleaner::EngineParts parts = vek::cleaner::create_engine();
        return run_cli(console, std::vector<std::wstring>(argv, argv + argc), parts);
    } catch (const std::exception &e) {
        // The engine lets nothing out; this is a last guard against a crash.
        print_error(out, "Unexpected failure: " +
                             vek::utils::to_utf8_lossy(vek::utils::from_ansi(e.what())));
        return 1;
    }
}
