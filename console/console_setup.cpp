/*
 * Switches the Windows console to UTF-8 with escape sequences, restores it afterwards, and moves
 * bytes through the standard handles. A ConsoleStateGuard has to be built before setup_console
 * runs, or it would record the changed state as the one to restore. Reading depends on whether the
 * input handle is a console: console text goes through a UTF-16 conversion, everything else comes
 * straight from ReadFile.
 */
#include "console_setup.hpp"

#include "vek/text.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace vek::console {

namespace {

constexpr UINT UTF8_CODE_PAGE = 65001;

bool usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void setup_console() {
    SetConsoleOutputCP(UTF8_CODE_PAGE);
    SetConsoleCP(UTF8_CODE_PAGE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, so the mode change below is tried on a console
    // only. Or-ing the flag in keeps the modes already set.
    if (!GetConsoleMode(output, &mode))
        return;
    SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

ConsoleStateGuard::ConsoleStateGuard()
    : output_code_page(GetConsoleOutputCP()), input_code_page(GetConsoleCP()) {
    have_mode = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &output_mode) != FALSE;
}

ConsoleStateGuard::~ConsoleStateGuard() {
    // A code page of 0 means there was no console to restore.
    if (output_code_page != 0)
        SetConsoleOutputCP(output_code_page);
    if (input_code_page != 0)
        SetConsoleCP(input_code_page);
    if (have_mode)
        SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), output_mode);
}

StdoutOutput::StdoutOutput() : StdoutOutput(GetStdHandle(STD_OUTPUT_HANDLE)) {}

void StdoutOutput::write(std::string_view bytes) {
    while (usable(handle) && !bytes.empty()) {
        DWORD written = 0;
        // WriteFile counts in a DWORD and may take fewer bytes than offered, so at most 1 MiB goes
        // out at a time and the loop resumes after what was written.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0)
            return; // a closed pipe or a full disk: the rest is lost, the run goes on
        bytes.remove_prefix(written);
    }
}

StdinSource::StdinSource() : handle(GetStdHandle(STD_INPUT_HANDLE)) {
    DWORD mode = 0;
    is_console = usable(handle) && GetConsoleMode(handle, &mode);
}

std::size_t StdinSource::read(char *buffer, std::size_t capacity) {
    if (!usable(handle) || capacity == 0)
        return 0;
    if (is_console)
        return read_console(buffer, capacity);
    if (ended)
        return 0;
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 20));
    if (!ReadFile(handle, buffer, wanted, &got, nullptr) || got == 0) {
        ended = true; // end of file, a closed pipe or a read error all end the input
        return 0;
    }
    return got;
}

std::size_t StdinSource::read_console(char *buffer, std::size_t capacity) {
    while (converted.empty()) {
        if (ended)
            return 0;
        wchar_t wide[1024];
        std::size_t start = 0;
        // A surrogate carried over takes slot 0 and leaves 1023 units for the call, so its second
        // half lands right behind it.
        if (pending_high_surrogate != 0)
            wide[start++] = std::exchange(pending_high_surrogate, L'\0');
        DWORD got = 0;
        if (!ReadConsoleW(handle, wide + start, static_cast<DWORD>(std::size(wide) - start), &got,
                          nullptr) ||
            got == 0) {
            ended = true;
            return 0;
        }
        std::size_t count = start + got;
        // A high surrogate at the very end waits for its partner, as neither half can be converted
        // to the character alone. If it was the sole unit, the text is empty and the loop reads
        // again.
        if (wide[count - 1] >= 0xD800 && wide[count - 1] <= 0xDBFF)
            pending_high_surrogate = wide[--count];
        std::wstring_view text(wide, count);
        // Ctrl+Z ends console input, as the C runtime has it.
        if (const std::size_t stop = text.find(L'\x1a'); stop != std::wstring_view::npos) {
            // Text before the mark is still handed out; the next call that finds nothing left
            // answers 0.
            ended = true;
            text = text.substr(0, stop);
        }
        converted = utils::to_utf8_lossy(text);
    }
    const std::size_t n = std::min(capacity, converted.size());
    std::memcpy(buffer, converted.data(), n);
    converted.erase(0, n);
    return n;
}

} // namespace vek::console
