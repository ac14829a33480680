#include "tools_test_support.hpp"

#include <stdexcept>

namespace vek::test {

namespace {

[[noreturn]] void fail(const char *what, LSTATUS status) {
    throw std::runtime_error(std::string(what) + " failed (" + std::to_string(status) + ")");
}

} // namespace

std::wstring from_utf8(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        size);
    return text;
}

std::filesystem::path test_folder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        throw std::runtime_error("GetModuleFileNameW failed");
    return std::filesystem::path(std::wstring(path, length)).parent_path();
}

TestFolderFirstOnPath::TestFolderFirstOnPath()
    : path_(L"PATH", test_folder().wstring() + L";" + environment_variable(L"PATH").value_or(L"")) {
}

FakeCommands::FakeCommands() : log_(L"VEK_FAKE_LOG", (dir_ / L"commands.log").wstring()) {}

std::vector<std::wstring> FakeCommands::commands() const {
    const std::filesystem::path log = dir_ / L"commands.log";
    std::vector<std::wstring> lines;
    if (!entry_exists(log))
        return lines;
    const std::wstring text = from_utf8(read_text(log));
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

ScopedKeyOverride::ScopedKeyOverride(HKEY predefined)
    : predefined_(predefined),
      path_(L"Software\\vek-test-override-" + std::to_wstring(GetCurrentProcessId())) {
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0,
                                     KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    if (status != ERROR_SUCCESS)
        fail("RegCreateKeyExW", status);
    status = RegOverridePredefKey(predefined_, key_);
    if (status != ERROR_SUCCESS) {
        RegCloseKey(key_);
        fail("RegOverridePredefKey", status);
    }
}

ScopedKeyOverride::~ScopedKeyOverride() {
    RegOverridePredefKey(predefined_, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

} // namespace vek::test
