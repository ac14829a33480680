// vek-cleaner-cli: the console front end of the cleaning engine.
#include "cli.hpp"
#include "console_setup.hpp"

#include <exception>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    using namespace vek::console;
    const ConsoleStateGuard console_state;
    setup_console();
    StdoutOutput out;
    StdinSource source(out);
    InputReader in(source);
    const ConsoleServices services = system_services();
    Console console{out, in, services};
    try {
        vek::cleaner::EngineParts parts = vek::cleaner::create_engine();
        return run_cli(console, std::vector<std::string>(argv, argv + argc), parts);
    } catch (const std::exception &e) {
        // The engine lets nothing out; this is a last guard against a crash.
        print_error(out, "Unexpected failure: " + ansi_to_utf8(e.what()));
        return 1;
    }
}
