#include "tools_test_support.hpp"

#include "vek/unique.hpp"

#include <cstdlib>
#include <stdexcept>

namespace vek::test {

namespace {

[[noreturn]] void fail(const char *what, LSTATUS status) {
    throw std::runtime_error(std::string(what) + " failed (" + std::to_string(status) + ")");
}

std::optional<std::wstring> get_env(const std::wstring &name) {
    DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    size = GetEnvironmentVariableW(name.c_str(), value.data(), size);
    value.resize(size);
    return value;
}

void set_env(const std::wstring &name, const std::optional<std::wstring> &value) {
    // An empty value removes the variable.
    if (_wputenv_s(name.c_str(), value ? value->c_str() : L"") != 0)
        throw std::runtime_error("_wputenv_s failed");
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

ScopedEnv::ScopedEnv(std::wstring name, const std::optional<std::wstring> &value)
    : name_(std::move(name)), saved_(get_env(name_)) {
    set_env(name_, value);
}

ScopedEnv::~ScopedEnv() {
    try {
        set_env(name_, saved_);
    } catch (...) {
    }
}

TestFolderFirstOnPath::TestFolderFirstOnPath()
    : path_(L"PATH", test_folder().wstring() + L";" + get_env(L"PATH").value_or(L"")) {}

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

std::optional<RegistryValue> read_value(HKEY root, const wchar_t *key, const wchar_t *name) {
    // RegQueryValueExW, not RegGetValueW: the bytes as stored, without a NUL added.
    HKEY opened = nullptr;
    LSTATUS status = RegOpenKeyExW(root, key, 0, KEY_READ, &opened);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS)
        fail("RegOpenKeyExW", status);
    const vek::win::unique_hkey owner(opened);
    RegistryValue value;
    DWORD size = 0;
    status = RegQueryValueExW(opened, name, nullptr, &value.type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS)
        fail("RegQueryValueExW", status);
    value.data.resize(size);
    status = RegQueryValueExW(opened, name, nullptr, &value.type, value.data.data(), &size);
    if (status != ERROR_SUCCESS)
        fail("RegQueryValueExW", status);
    value.data.resize(size);
    return value;
}

namespace {

void set_value(HKEY root, const wchar_t *key, const wchar_t *name, DWORD type, const void *data,
               DWORD size) {
    const LSTATUS status = RegSetKeyValueW(root, key, name, type, data, size);
    if (status != ERROR_SUCCESS)
        fail("RegSetKeyValueW", status);
}

bool key_exists(HKEY root, const wchar_t *key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

} // namespace

void write_string(HKEY root, const wchar_t *key, const wchar_t *name, std::wstring_view text) {
    const std::wstring data(text);
    set_value(root, key, name, REG_SZ, data.c_str(),
              static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void write_dword(HKEY root, const wchar_t *key, const wchar_t *name, DWORD value) {
    set_value(root, key, name, REG_DWORD, &value, sizeof(value));
}

void delete_value(HKEY root, const wchar_t *key, const wchar_t *name) {
    const LSTATUS status = RegDeleteKeyValueW(root, key, name);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        fail("RegDeleteKeyValueW", status);
}

SavedRegistryValue::SavedRegistryValue(HKEY root, std::wstring key, std::wstring name)
    : root_(root), key_(std::move(key)), name_(std::move(name)),
      key_existed_(key_exists(root_, key_.c_str())),
      saved_(key_existed_ ? read_value(root_, key_.c_str(), name_.c_str()) : std::nullopt) {}

SavedRegistryValue::~SavedRegistryValue() {
    try {
        if (!key_existed_) {
            // Only the key the test made: it holds nothing else.
            RegDeleteKeyW(root_, key_.c_str());
        } else if (saved_) {
            set_value(root_, key_.c_str(), name_.c_str(), saved_->type, saved_->data.data(),
                      static_cast<DWORD>(saved_->data.size()));
        } else {
            delete_value(root_, key_.c_str(), name_.c_str());
        }
    } catch (...) {
    }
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
