// Stands in for a system command (netsh, ipconfig, powercfg, taskkill) beside
// the test executables, which the system's program search finds first. It
// appends its command line to the log named by VEK_FAKE_LOG, sleeps
// VEK_FAKE_SLEEP_MS when its command line contains VEK_FAKE_SLEEP_MATCH (an
// empty match is in every line), prints VEK_FAKE_OUTPUT, and exits with 1 when
// its command line contains VEK_FAKE_FAIL_MATCH, else with VEK_FAKE_EXIT (0
// when unset).
#include "vek/unique.hpp"

#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>

namespace {

std::optional<std::wstring> env(const wchar_t *name) {
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    size = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(size);
    return value;
}

std::string utf8(const std::wstring &text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

void write_all(HANDLE target, const std::string &bytes) {
    DWORD written = 0;
    WriteFile(target, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace

int wmain() {
    const std::wstring command_line = GetCommandLineW();
    if (const auto log = env(L"VEK_FAKE_LOG")) {
        const vek::win::unique_file file(CreateFileW(log->c_str(), FILE_APPEND_DATA,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file)
            write_all(file.get(), utf8(command_line) + "\n");
    }
    if (const auto sleep = env(L"VEK_FAKE_SLEEP_MS")) {
        const auto match = env(L"VEK_FAKE_SLEEP_MATCH").value_or(L"");
        if (command_line.find(match) != std::wstring::npos)
            Sleep(static_cast<DWORD>(std::wcstoul(sleep->c_str(), nullptr, 10)));
    }
    if (const auto output = env(L"VEK_FAKE_OUTPUT"))
        write_all(GetStdHandle(STD_OUTPUT_HANDLE), utf8(*output));
    if (const auto match = env(L"VEK_FAKE_FAIL_MATCH");
        match && command_line.find(*match) != std::wstring::npos)
        return 1;
    const auto code = env(L"VEK_FAKE_EXIT");
    return code ? static_cast<int>(std::wcstol(code->c_str(), nullptr, 10)) : 0;
}
