#include "prefix_state.hpp"

#include "temp_tree.hpp"

#include <stdexcept>

namespace vek::test {

namespace {

constexpr const wchar_t *USER_SHELL_FOLDERS =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const wchar_t *SHELL_FOLDERS =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const wchar_t *PROFILE_LIST =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

[[noreturn]] void fail(const char *what, LSTATUS status) {
    throw std::runtime_error(std::string(what) + " failed (" + std::to_string(status) + ")");
}

HKEY open_key(HKEY root, const std::wstring &subkey) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0,
                                     KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        fail("RegCreateKeyExW", status);
    return key;
}

} // namespace

RegistryValueOverride::RegistryValueOverride(HKEY root, std::wstring subkey, std::wstring name,
                                             const std::optional<std::wstring> &value, DWORD type)
    : root_(root), subkey_(std::move(subkey)), name_(std::move(name)) {
    HKEY key = open_key(root_, subkey_);
    DWORD size = 0;
    if (RegQueryValueExW(key, name_.c_str(), nullptr, &old_type_, nullptr, &size) ==
        ERROR_SUCCESS) {
        old_data_.resize(size);
        existed_ = RegQueryValueExW(key, name_.c_str(), nullptr, &old_type_, old_data_.data(),
                                    &size) == ERROR_SUCCESS;
        old_data_.resize(size);
    }
    LSTATUS status = ERROR_SUCCESS;
    if (value)
        status = RegSetValueExW(key, name_.c_str(), 0, type,
                                reinterpret_cast<const BYTE *>(value->c_str()),
                                static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    else if (existed_)
        status = RegDeleteValueW(key, name_.c_str());
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        fail("RegSetValueExW", status);
}

RegistryValueOverride::~RegistryValueOverride() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, subkey_.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    if (existed_)
        RegSetValueExW(key, name_.c_str(), 0, old_type_, old_data_.data(),
                       static_cast<DWORD>(old_data_.size()));
    else
        RegDeleteValueW(key, name_.c_str());
    RegCloseKey(key);
}

EnvironmentOverride::EnvironmentOverride(std::wstring name,
                                         const std::optional<std::wstring> &value)
    : name_(std::move(name)) {
    DWORD size = GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
    if (size != 0) {
        std::wstring old(size, L'\0');
        DWORD length = GetEnvironmentVariableW(name_.c_str(), old.data(), size);
        old.resize(length);
        old_ = std::move(old);
    }
    if (!SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr) && value)
        fail("SetEnvironmentVariableW", static_cast<LSTATUS>(GetLastError()));
}

EnvironmentOverride::~EnvironmentOverride() {
    SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr);
}

CurrentDirectoryOverride::CurrentDirectoryOverride(const std::filesystem::path &folder) {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    old_.resize(size);
    old_.resize(GetCurrentDirectoryW(size, old_.data()));
    if (!SetCurrentDirectoryW(folder.c_str()))
        fail("SetCurrentDirectoryW", static_cast<LSTATUS>(GetLastError()));
}

CurrentDirectoryOverride::~CurrentDirectoryOverride() {
    SetCurrentDirectoryW(old_.c_str());
}

KnownFolderOverride::KnownFolderOverride(KnownFolder which, const std::filesystem::path &folder) {
    const std::wstring text = folder.wstring();
    switch (which) {
    case KnownFolder::local_app_data:
    case KnownFolder::roaming_app_data: {
        const wchar_t *name = which == KnownFolder::local_app_data ? L"Local AppData" : L"AppData";
        cached_copy_.emplace(HKEY_CURRENT_USER, SHELL_FOLDERS, name, text, REG_SZ);
        value_.emplace(HKEY_CURRENT_USER, USER_SHELL_FOLDERS, name, text);
        break;
    }
    case KnownFolder::program_data:
        cached_copy_.emplace(HKEY_LOCAL_MACHINE, SHELL_FOLDERS, L"Common AppData", text, REG_SZ);
        value_.emplace(HKEY_LOCAL_MACHINE, USER_SHELL_FOLDERS, L"Common AppData", text);
        break;
    case KnownFolder::profiles_parent:
        value_.emplace(HKEY_LOCAL_MACHINE, PROFILE_LIST, L"ProfilesDirectory", text);
        break;
    }
}

std::wstring user_name() {
    wchar_t buffer[256];
    DWORD size = 256;
    if (!GetUserNameW(buffer, &size))
        fail("GetUserNameW", static_cast<LSTATUS>(GetLastError()));
    return std::wstring(buffer, size - 1);
}

template <typename T, typename... Args> void FolderSandbox::keep(Args &&...args) {
    undo_.push_back(std::make_shared<T>(std::forward<Args>(args)...));
}

FolderSandbox::FolderSandbox() : dir_(std::make_unique<TempDir>()) {
    for (const auto &folder : {local(), roaming(), program_data(), profile()})
        make_dirs(folder);
    keep<KnownFolderOverride>(KnownFolder::local_app_data, local());
    keep<KnownFolderOverride>(KnownFolder::roaming_app_data, roaming());
    keep<KnownFolderOverride>(KnownFolder::program_data, program_data());
    keep<KnownFolderOverride>(KnownFolder::profiles_parent, root() / L"Profiles");
    keep<EnvironmentOverride>(L"LOCALAPPDATA", local().wstring());
    keep<EnvironmentOverride>(L"APPDATA", roaming().wstring());
    keep<EnvironmentOverride>(L"ProgramData", program_data().wstring());
    keep<EnvironmentOverride>(L"USERPROFILE", profile().wstring());
}

FolderSandbox::~FolderSandbox() {
    while (!undo_.empty())
        undo_.pop_back();
}

const std::filesystem::path &FolderSandbox::root() const {
    return dir_->path();
}

void FolderSandbox::fail_known_folder(KnownFolder which,
                                      const std::optional<std::wstring> &variable) {
    const auto missing = root() / L"missing";
    const wchar_t *name = L"";
    switch (which) {
    case KnownFolder::local_app_data:
        name = L"LOCALAPPDATA";
        keep<KnownFolderOverride>(which, missing);
        break;
    case KnownFolder::roaming_app_data:
        name = L"APPDATA";
        keep<KnownFolderOverride>(which, missing);
        break;
    case KnownFolder::program_data:
        name = L"ProgramData";
        keep<KnownFolderOverride>(which, missing);
        break;
    case KnownFolder::profiles_parent:
        name = L"USERPROFILE";
        keep<KnownFolderOverride>(which, missing);
        break;
    }
    keep<EnvironmentOverride>(name, variable);
}

} // namespace vek::test
