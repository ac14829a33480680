#include "vek/tools/command_runner.hpp"

#include "system_commands.hpp"

#include "vek/unique.hpp"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vek::tools {

namespace {

constexpr DWORD CAPTURE_POLL_MS = 10;
constexpr DWORD CAPTURE_CHUNK_BYTES = 4096;

// The command interpreter as the runtime's process pipe names it; without
// COMSPEC the system's own, never one of the current directory.
std::wstring command_interpreter() {
    const DWORD size = GetEnvironmentVariableW(L"COMSPEC", nullptr, 0);
    if (size > 1) {
        std::wstring name(size, L'\0');
        name.resize(GetEnvironmentVariableW(L"COMSPEC", name.data(), size));
        if (!name.empty())
            return name;
    }
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"C:\\Windows\\System32\\cmd.exe";
    return std::wstring(folder, length) + L"\\cmd.exe";
}

// The attribute list that lets a new process inherit `handle` alone, so that a
// process started elsewhere meanwhile cannot hold the pipe open.
class InheritOnly {
public:
    explicit InheritOnly(HANDLE handle) : handle_(handle) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        list_ = list;
        if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handle_,
                                       sizeof handle_, nullptr, nullptr)) {
            DeleteProcThreadAttributeList(list_);
            list_ = nullptr;
        }
    }
    InheritOnly(const InheritOnly &) = delete;
    InheritOnly &operator=(const InheritOnly &) = delete;
    ~InheritOnly() {
        if (list_)
            DeleteProcThreadAttributeList(list_);
    }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; } // null: not made

private:
    HANDLE handle_;
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

struct CapturedOutput {
    std::string bytes;
    bool ended = false; // every writer closed the pipe
};

// What comes through `output` until its writers close it, the deadline or
// CAPTURE_LIMIT_BYTES. A read blocks until output comes: only what is there is
// read, so that the deadline holds against a command that neither writes nor
// ends.
CapturedOutput read_output(HANDLE output, ULONGLONG deadline) {
    CapturedOutput captured;
    char chunk[CAPTURE_CHUNK_BYTES];
    while (!captured.ended && captured.bytes.size() < CAPTURE_LIMIT_BYTES &&
           GetTickCount64() < deadline) {
        DWORD available = 0;
        if (!PeekNamedPipe(output, nullptr, 0, nullptr, &available, nullptr)) {
            captured.ended = true;
        } else if (available == 0) {
            Sleep(CAPTURE_POLL_MS);
        } else {
            const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(
                {available, sizeof(chunk), CAPTURE_LIMIT_BYTES - captured.bytes.size()}));
            DWORD got = 0;
            captured.ended = !ReadFile(output, chunk, wanted, &got, nullptr) || got == 0;
            captured.bytes.append(chunk, got);
        }
    }
    return captured;
}

// What the runtime's text mode does to the line ends.
std::string without_carriage_returns(const std::string &bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n')
            text.push_back(bytes[i]);
    return text;
}

// Console programs write to a pipe in the OEM code page.
std::wstring from_oem(const std::string &bytes) {
    if (bytes.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        size);
    return text;
}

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

std::wstring run_and_capture(std::wstring_view command, unsigned long timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE read_raw = nullptr;
    HANDLE write_raw = nullptr;
    if (!CreatePipe(&read_raw, &write_raw, &inheritable, 0))
        return {};
    const win::unique_handle output(read_raw);
    win::unique_handle command_output(write_raw);
    if (!SetHandleInformation(output.get(), HANDLE_FLAG_INHERIT, 0))
        return {};

    const std::wstring interpreter = command_interpreter();
    std::wstring line = L"\"" + interpreter + L"\" /c " + std::wstring(command);
    const InheritOnly inherit(command_output.get());
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = inherit.get() ? sizeof(startup) : sizeof(startup.StartupInfo);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdOutput = command_output.get();
    startup.lpAttributeList = inherit.get();
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | (inherit.get() ? EXTENDED_STARTUPINFO_PRESENT : 0),
                        nullptr, nullptr, &startup.StartupInfo, &info))
        return {};
    const win::unique_handle process(info.hProcess);
    const win::unique_handle thread(info.hThread);
    // The pipe ends once the command and what it started have closed their copies.
    command_output.reset();

    const CapturedOutput captured = read_output(output.get(), deadline);
    // Its output closed, the command is about to end; one cut short ends on
    // its next write, when the pipe goes with this function.
    const ULONGLONG now = GetTickCount64();
    if (captured.ended && now < deadline)
        WaitForSingleObject(process.get(), static_cast<DWORD>(deadline - now));
    return from_oem(without_carriage_returns(captured.bytes));
}

namespace detail {

SystemCommands real_system_commands() {
    return {[](std::wstring_view command_line) { return run_hidden_for_exit_code(command_line); },
            [](std::wstring_view command) { return run_and_capture(command); },
            [](std::wstring_view file) {
                const std::wstring name(file);
                // Above 32 when the shell started it.
                return reinterpret_cast<INT_PTR>(ShellExecuteW(
                           nullptr, L"open", name.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
            }};
}

} // namespace detail

} // namespace vek::tools
