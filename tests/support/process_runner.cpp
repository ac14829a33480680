/*
 * Starts a child on three pipes, feeds and drains them on threads of their own, and ends the child
 * when its time is up. The order in run_process matters: the parent drops its copies of the
 * child's pipe ends once the child has started, or the reads would never see an end. The threads
 * are joined only after the child has ended, and the result is complete only after the joins.
 */
#include "process_runner.hpp"

#include <windows.h>

#include "vek/unique.hpp"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <map>
#include <stdexcept>
#include <thread>

namespace vek::test {

namespace {

// Reads the thread's last error, so it must be called directly after the call that failed.
[[noreturn]] void fail(const char *what) {
    throw std::runtime_error(std::string(what) + " failed (" + std::to_string(GetLastError()) +
                             ")");
}

struct Pipe {
    win::unique_file read;
    win::unique_file write;
};

// A pipe whose `child_end` (true: the write end) is inherited by the child.
Pipe make_pipe(bool child_writes) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE r = nullptr;
    HANDLE w = nullptr;
    if (!CreatePipe(&r, &w, &inherit, 0))
        fail("CreatePipe");
    Pipe pipe{win::unique_file(r), win::unique_file(w)};
    HANDLE parent_end = child_writes ? r : w;
    // Both ends are created inheritable, so the parent's is taken out here. A child that inherited
    // the write end of its own input would never see that input end.
    if (!SetHandleInformation(parent_end, HANDLE_FLAG_INHERIT, 0))
        fail("SetHandleInformation");
    return pipe;
}

// Once the last write end is closed, ReadFile fails and the loop stops; the bytes read until then
// are the result.
std::string drain(HANDLE handle) {
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

// Windows ignores case in variable names: a change to "PATH" must replace an inherited "Path", not
// stand beside it.
struct NoCase {
    bool operator()(const std::wstring &a, const std::wstring &b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](wchar_t x, wchar_t y) { return std::towupper(x) < std::towupper(y); });
    }
};

std::wstring environment_block(const std::vector<std::pair<std::wstring, std::wstring>> &changes) {
    std::map<std::wstring, std::wstring, NoCase> variables;
    wchar_t *strings = GetEnvironmentStringsW();
    for (const wchar_t *p = strings; *p != L'\0'; p += wcslen(p) + 1) {
        std::wstring entry(p);
        // Entries such as "=C:=C:\dir" start with '='; their name runs to the second '='.
        const std::size_t split = entry.find(L'=', 1);
        if (split != std::wstring::npos)
            variables[entry.substr(0, split)] = entry.substr(split + 1);
    }
    FreeEnvironmentStringsW(strings);
    for (const auto &[name, value] : changes) {
        if (value.empty())
            variables.erase(name);
        else
            variables[name] = value;
    }
    // A=1 and B=2 become "A=1", NUL, "B=2", NUL and one more NUL that ends the block.
    std::wstring block;
    for (const auto &[name, value] : variables) {
        block += name + L"=" + value;
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

} // namespace

// An argument without blanks or quotes passes unchanged. An empty one still needs its pair of
// quotes, or it would vanish from the command line.
std::wstring quote_argument(const std::wstring &argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    // Backslashes are held back until the next character is known. One backslash before a quote
    // becomes 1 * 2 + 1 = 3, then the quote; one before a letter stays single.
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only where a quote follows them.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // The closing quote follows this last run, so it doubles too; otherwise the final backslash
    // would escape that quote.
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::filesystem::path executable_folder() {
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A path that does not fit is cut and answers the buffer size, so that counts as failure as
    // well.
    if (n == 0 || n >= buffer.size())
        fail("GetModuleFileNameW");
    buffer.resize(n);
    return std::filesystem::path(buffer).parent_path();
}

ProcessResult run_process(const ProcessRequest &request) {
    Pipe input = make_pipe(false);
    Pipe output = make_pipe(true);
    Pipe errors = make_pipe(true);

    std::wstring command_line =
        quote_argument(request.argument0.empty() ? request.program.wstring() : request.argument0);
    for (const auto &argument : request.arguments)
        command_line += L" " + quote_argument(argument);
    std::wstring environment = environment_block(request.environment);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.read.get();
    startup.hStdOutput = output.write.get();
    startup.hStdError = errors.write.get();
    PROCESS_INFORMATION info{};
    const std::wstring folder = request.working_directory.wstring();
    // CreateProcessW may write into the command line, hence the modifiable buffer. The Unicode
    // flag is needed because the environment block is made of wide characters.
    if (!CreateProcessW(request.program.wstring().c_str(), command_line.data(), nullptr, nullptr,
                        TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        fail("CreateProcessW");
    win::unique_handle process(info.hProcess);
    win::unique_handle thread(info.hThread);
    // Only the child holds these ends now, so the reads below end with the child.
    input.read.reset();
    output.write.reset();
    errors.write.reset();

    ProcessResult result;
    // Input and both outputs move at the same time: with one after another, a child blocked on a
    // full pipe and a parent waiting on a different one would hang.
    std::thread writer([&] {
        std::string_view rest = request.input;
        DWORD written = 0;
        while (!rest.empty() && WriteFile(input.write.get(), rest.data(),
                                          static_cast<DWORD>(rest.size()), &written, nullptr))
            rest.remove_prefix(written);
        // Closing the pipe is what tells the child that its input has ended.
        input.write.reset();
    });
    std::thread error_reader([&] { result.errors = drain(errors.read.get()); });
    std::thread output_reader([&] { result.output = drain(output.read.get()); });

    const auto limit = static_cast<DWORD>(request.time_limit.count());
    if (WaitForSingleObject(process.get(), limit) != WAIT_OBJECT_0) {
        result.timed_out = true;
        TerminateProcess(process.get(), 259);
        // TerminateProcess can return before the child is gone; this wait makes the exit code
        // below final.
        WaitForSingleObject(process.get(), INFINITE);
    }
    writer.join();
    output_reader.join();
    error_reader.join();
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    result.exit_code = code;
    return result;
}

} // namespace vek::test
