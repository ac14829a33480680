/*
 * Changes registry values, environment variables and the current directory for a test, and puts
 * the old state back in destructors. Each override reads the old state before it writes the new
 * one. FolderSandbox stacks such overrides over a temporary tree and removes them newest first, so
 * a later change to the same value uncovers the earlier one. The registry belongs to the whole
 * prefix rather than to one process, which is why the known-folder overrides ask for a lock before
 * their first write.
 */
#include "prefix_state.hpp"

#include "temp_tree.hpp"
#include "test_locks.hpp"
#include "vek/unique.hpp"

#include <cstdlib>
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

void set_value(HKEY root, const wchar_t *key, const wchar_t *name, DWORD type, const void *data,
               DWORD size) {
    const LSTATUS status = RegSetKeyValueW(root, key, name, type, data, size);
    if (status != ERROR_SUCCESS)
        fail("RegSetKeyValueW", status);
}

void set_environment(const std::wstring &name, const std::optional<std::wstring> &value) {
    // The runtime's copy first: an empty value removes the variable there,
    // while the process keeps it set and empty.
    if (_wputenv_s(name.c_str(), value ? value->c_str() : L"") != 0)
        throw std::runtime_error("_wputenv_s failed");
    // Removing a variable that is already gone can report an error, so a failure counts only when
    // there was a value to set.
    if (!SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr) && value)
        fail("SetEnvironmentVariableW", static_cast<LSTATUS>(GetLastError()));
}

} // namespace

bool key_exists(HKEY root, const wchar_t *key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

// A missing key and a missing value both give nullopt; any other error throws, so that a failed
// read is not taken for absence.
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
    // Without a buffer the call reports only the type and the size in bytes; the second call
    // fetches the data. A value that grows in between makes that call fail and throw.
    status = RegQueryValueExW(opened, name, nullptr, &value.type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS)
        fail("RegQueryValueExW", status);
    value.data.resize(size);
    status = RegQueryValueExW(opened, name, nullptr, &value.type, value.data.data(), &size);
    if (status != ERROR_SUCCESS)
        fail("RegQueryValueExW", status);
    // The second call sets size to the bytes it really stored, which can be fewer than first
    // reported.
    value.data.resize(size);
    return value;
}

void write_string(HKEY root, const wchar_t *key, const wchar_t *name, std::wstring_view text,
                  DWORD type) {
    const std::wstring data(text);
    // The size is in bytes and counts the ending NUL: "abc" is stored as (3 + 1) * 2 = 8 bytes.
    set_value(root, key, name, type, data.c_str(),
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

// Members initialise in the order the class declares them, and the lookups rely on it: key_ and
// name_ must be filled before key_existed_ and saved_ use them. An empty saved_ can mean a missing
// key or a missing value; key_existed_ tells the destructor which.
SavedRegistryValue::SavedRegistryValue(HKEY root, std::wstring key, std::wstring name)
    : root_(root), key_(std::move(key)), name_(std::move(name)),
      key_existed_(key_exists(root_, key_.c_str())),
      saved_(key_existed_ ? read_value(root_, key_.c_str(), name_.c_str()) : std::nullopt) {}

// An exception that left a destructor would end the test process, so a failed restore is dropped
// silently.
SavedRegistryValue::~SavedRegistryValue() {
    try {
        if (!key_existed_) {
            // Only the key the test made: it holds nothing else.
            RegDeleteKeyW(root_, key_.c_str());
        } else if (saved_) {
            // The raw bytes go back with their own type, so the restore works for a value of any
            // type, not just strings.
            set_value(root_, key_.c_str(), name_.c_str(), saved_->type, saved_->data.data(),
                      static_cast<DWORD>(saved_->data.size()));
        } else {
            delete_value(root_, key_.c_str(), name_.c_str());
        }
    } catch (...) {
    }
}

// The old value is saved before the body changes it. key and name are copied into saved_, not
// moved, because the body still needs them. If the write throws, saved_ is already complete and
// its destructor still runs.
RegistryValueOverride::RegistryValueOverride(HKEY root, std::wstring key, std::wstring name,
                                             const std::optional<std::wstring> &value, DWORD type)
    : saved_(root, key, name) {
    if (value)
        write_string(root, key.c_str(), name.c_str(), *value, type);
    else
        delete_value(root, key.c_str(), name.c_str());
}

// The first call counts the ending NUL and the second does not: for "abc" they answer 4 and 3, so
// the resize drops the NUL. A variable that is set but empty answers 1 first and comes back as an
// empty string, not as nullopt.
std::optional<std::wstring> environment_variable(const std::wstring &name) {
    DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
    return value;
}

EnvironmentOverride::EnvironmentOverride(std::wstring name,
                                         const std::optional<std::wstring> &value)
    : name_(std::move(name)), old_(environment_variable(name_)) {
    set_environment(name_, value);
}

EnvironmentOverride::~EnvironmentOverride() {
    try {
        set_environment(name_, old_);
    } catch (...) {
    }
}

// The size includes the NUL only while the buffer is too small, so the second resize trims it. The
// current directory belongs to the process: relative paths in all its threads follow the change.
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

// The copy under Shell Folders is written as plain REG_SZ, while the User Shell Folders value
// takes the default REG_EXPAND_SZ. Application-data folders live in the current user's hive,
// ProgramData in the machine's.
KnownFolderOverride::KnownFolderOverride(KnownFolder which, const std::filesystem::path &folder) {
    require_lock("known_folders");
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
    // This value has no Shell Folders copy to keep in step, so cached_copy_ stays empty.
    case KnownFolder::profiles_parent:
        value_.emplace(HKEY_LOCAL_MACHINE, PROFILE_LIST, L"ProfilesDirectory", text);
        break;
    }
}

KnownFolderOverride::KnownFolderOverride(const wchar_t *user_shell_folder,
                                         const std::filesystem::path &folder) {
    require_lock("known_folders");
    const std::wstring text = folder.wstring();
    cached_copy_.emplace(HKEY_CURRENT_USER, SHELL_FOLDERS, user_shell_folder, text, REG_SZ);
    value_.emplace(HKEY_CURRENT_USER, USER_SHELL_FOLDERS, user_shell_folder, text);
}

// On success the size counts the ending NUL: "tester" answers 7, and 6 characters are kept.
std::wstring user_name() {
    wchar_t buffer[256];
    DWORD size = 256;
    if (!GetUserNameW(buffer, &size))
        fail("GetUserNameW", static_cast<LSTATUS>(GetLastError()));
    return std::wstring(buffer, size - 1);
}

// A shared_ptr<void> made from make_shared<T> still destroys a T, so one list can hold overrides
// of different types.
template <typename T, typename... Args> void FolderSandbox::keep(Args &&...args) {
    undo_.push_back(std::make_shared<T>(std::forward<Args>(args)...));
}

// The folders are made before the overrides point at them, because a lookup fails for a folder
// that does not exist.
FolderSandbox::FolderSandbox() : dir_(std::make_unique<TempDir>()) {
    for (const auto &folder : {local(), roaming(), program_data(), profile()})
        make_dirs(folder);
    keep<KnownFolderOverride>(KnownFolder::local_app_data, local());
    keep<KnownFolderOverride>(KnownFolder::roaming_app_data, roaming());
    keep<KnownFolderOverride>(KnownFolder::program_data, program_data());
    // The registry names the parent only, as the lookup adds the user name; USERPROFILE below
    // takes the full path.
    keep<KnownFolderOverride>(KnownFolder::profiles_parent, root() / L"Profiles");
    keep<EnvironmentOverride>(L"LOCALAPPDATA", local().wstring());
    keep<EnvironmentOverride>(L"APPDATA", roaming().wstring());
    keep<EnvironmentOverride>(L"ProgramData", program_data().wstring());
    keep<EnvironmentOverride>(L"USERPROFILE", profile().wstring());
}

// The loop fixes the order, which a vector's own destructor does not promise. It also empties the
// list before dir_ is destroyed, so no override outlives the tree it points into.
FolderSandbox::~FolderSandbox() {
    while (!undo_.empty())
        undo_.pop_back();
}

const std::filesystem::path &FolderSandbox::root() const {
    return dir_->path();
}

// Adds a second layer over the constructor's overrides, in both the registry and the environment.
// It lasts until the sandbox goes; there is no way to lift it earlier.
void FolderSandbox::fail_known_folder(KnownFolder which,
                                      const std::optional<std::wstring> &variable) {
    const wchar_t *name = L"";
    switch (which) {
    case KnownFolder::local_app_data:
        name = L"LOCALAPPDATA";
        break;
    case KnownFolder::roaming_app_data:
        name = L"APPDATA";
        break;
    case KnownFolder::program_data:
        name = L"ProgramData";
        break;
    case KnownFolder::profiles_parent:
        name = L"USERPROFILE";
        break;
    }
    keep<KnownFolderOverride>(which, root() / L"missing");
    keep<EnvironmentOverride>(name, variable);
}

} // namespace vek::test
