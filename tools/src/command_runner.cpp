#include "vek/tools/command_runner.hpp"

#include "system_commands.hpp"

#include "vek/unique.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace vek::tools {

namespace {

struct PipeCloser {
    // Closing waits for the command to end; its exit status is not needed.
    void operator()(std::FILE *pipe) const noexcept { _pclose(pipe); }
};
using unique_pipe = std::unique_ptr<std::FILE, PipeCloser>;

constexpr int CAPTURE_CHUNK_CHARS = 256;

} // namespace

std::optional<unsigned long> run_hidden_for_exit_code(std::wstring_view command_line,
                                                      unsigned long timeout_ms) {
    // CreateProcessW may write into its command line: it gets a copy of its own.
    std::vector<wchar_t> writable(command_line.begin(), command_line.end());
    writable.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info))
        return std::nullopt;
    const win::unique_handle process(info.hProcess);
    const win::unique_handle thread(info.hThread);

    // The wait decides, not the code: a program may itself end with 259
    // (STILL_ACTIVE).
    if (WaitForSingleObject(process.get(), timeout_ms) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process.get(), &exit_code))
        return std::nullopt;
    return exit_code;
}

bool run_hidden(std::wstring_view command_line) {
    return run_hidden_for_exit_code(command_line) == 0ul;
}

std::wstring run_and_capture(std::wstring_view command) {
    const std::wstring text(command);
    // Text mode: the runtime turns the command's CR LF into LF.
    unique_pipe pipe(_wpopen(text.c_str(), L"r"));
    if (!pipe)
        return {};
    std::wstring output;
    wchar_t chunk[CAPTURE_CHUNK_CHARS];
    while (std::fgetws(chunk, CAPTURE_CHUNK_CHARS, pipe.get()))
        output += chunk;
    return output;
}

namespace detail {

SystemCommands real_system_commands() {
    return {[](std::wstring_view command_line) { return run_hidden_for_exit_code(command_line); },
            run_and_capture,
            [](std::wstring_view file) {
                const std::wstring name(file);
                // Above 32 when the shell started it.
                return reinterpret_cast<INT_PTR>(ShellExecuteW(
                           nullptr, L"open", name.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
            }};
}

} // namespace detail

} // namespace vek::tools
