#include "vek/tools/command_runner.hpp"

#include "vek/unique.hpp"

#include <windows.h>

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

bool run_hidden(std::wstring_view command_line) {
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
        return false;
    win::unique_handle process(info.hProcess);
    win::unique_handle thread(info.hThread);

    // After a time-out the exit code reads STILL_ACTIVE: the program is left to
    // run on and the answer is false.
    WaitForSingleObject(process.get(), RUN_HIDDEN_TIMEOUT_MS);
    DWORD exit_code = STILL_ACTIVE;
    if (!GetExitCodeProcess(process.get(), &exit_code))
        exit_code = STILL_ACTIVE;
    process.reset();
    thread.reset();
    return exit_code == 0;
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

} // namespace vek::tools
