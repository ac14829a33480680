// The program's console: UTF-8 code pages, escape-sequence output, and the
// standard handles as the console's Output and InputSource.
#pragma once

#include "console_output.hpp"
#include "input_reader.hpp"

#include <windows.h>

#include <string>

namespace vek::console {

// Both console code pages to UTF-8, and escape sequences on for a console
// output. Failures are ignored: redirected output simply gets the bytes.
void setup_console();

// Puts the console's code pages and output mode back as they were, so the
// user's shell is not left in UTF-8 after the program ends.
class ConsoleStateGuard {
public:
    ConsoleStateGuard();
    ConsoleStateGuard(const ConsoleStateGuard &) = delete;
    ConsoleStateGuard &operator=(const ConsoleStateGuard &) = delete;
    ~ConsoleStateGuard();

private:
    UINT output_code_page;
    UINT input_code_page;
    bool have_mode = false;
    DWORD output_mode = 0;
};

// Standard output (or another handle), written with WriteFile so the bytes
// pass unchanged. Nothing is held back: each write reaches the handle before
// it returns, so a long run shows every line as soon as it is printed.
class StdoutOutput final : public Output {
public:
    StdoutOutput();
    explicit StdoutOutput(HANDLE handle) : handle(handle) {}
    StdoutOutput(const StdoutOutput &) = delete;
    StdoutOutput &operator=(const StdoutOutput &) = delete;
    void write(std::string_view bytes) override;

private:
    HANDLE handle;
};

// Standard input as UTF-8 bytes: a console is read as UTF-16 and converted,
// which works for every script; a pipe or file is read as it is.
class StdinSource final : public InputSource {
public:
    StdinSource();
    std::size_t read(char *buffer, std::size_t capacity) override;

private:
    std::size_t read_console(char *buffer, std::size_t capacity);

    HANDLE handle;
    bool is_console;
    bool ended = false;
    std::string converted;              // console text not yet handed out
    wchar_t pending_high_surrogate = 0; // the first half of a pair split by a read
};

} // namespace vek::console
