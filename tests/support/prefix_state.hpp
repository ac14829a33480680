// Changes to the test prefix and the test process that undo themselves: the
// real lookups then find the test's own folders. A test that changes the
// known folders holds the known_folders lock (tests/CMakeLists.txt).
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::test {

// A registry value as it was: its type and bytes, or its absence.
struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};
std::optional<RegistryValue> read_value(HKEY root, const wchar_t *key, const wchar_t *name);
bool key_exists(HKEY root, const wchar_t *key);
// Creates the key if needed.
void write_string(HKEY root, const wchar_t *key, const wchar_t *name, std::wstring_view text,
                  DWORD type = REG_SZ);
void write_dword(HKEY root, const wchar_t *key, const wchar_t *name, DWORD value);
// A value or key that is already missing is no error.
void delete_value(HKEY root, const wchar_t *key, const wchar_t *name);

// Saves a value (and whether its key existed) and puts both back on destruction.
class SavedRegistryValue {
public:
    SavedRegistryValue(HKEY root, std::wstring key, std::wstring name);
    SavedRegistryValue(const SavedRegistryValue &) = delete;
    SavedRegistryValue &operator=(const SavedRegistryValue &) = delete;
    ~SavedRegistryValue();

private:
    HKEY root_;
    std::wstring key_, name_;
    bool key_existed_;
    std::optional<RegistryValue> saved_;
};

// One registry value set (or deleted, for nullopt) until the object goes; the
// old value, or its absence, comes back then.
class RegistryValueOverride {
public:
    RegistryValueOverride(HKEY root, std::wstring key, std::wstring name,
                          const std::optional<std::wstring> &value, DWORD type = REG_EXPAND_SZ);

private:
    SavedRegistryValue saved_;
};

// One environment variable set (or removed, for nullopt) in this process and
// in the runtime's copy that _wpopen hands on; restored on destruction.
class EnvironmentOverride {
public:
    EnvironmentOverride(std::wstring name, const std::optional<std::wstring> &value);
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;
    ~EnvironmentOverride();

private:
    std::wstring name_;
    std::optional<std::wstring> old_;
};

// The variable's value in this process, nullopt when it is not set.
std::optional<std::wstring> environment_variable(const std::wstring &name);

class CurrentDirectoryOverride {
public:
    explicit CurrentDirectoryOverride(const std::filesystem::path &folder);
    CurrentDirectoryOverride(const CurrentDirectoryOverride &) = delete;
    CurrentDirectoryOverride &operator=(const CurrentDirectoryOverride &) = delete;
    ~CurrentDirectoryOverride();

private:
    std::wstring old_;
};

// The known folders the engine looks up, as the prefix stores them: the
// per-user "User Shell Folders" values for the application-data folders, the
// machine's value for ProgramData, and the profiles folder (the profile is
// <profiles folder>\<user name>). Wine's SHGetKnownFolderPath reads these at
// every call and fails when the folder named there does not exist.
enum class KnownFolder { local_app_data, roaming_app_data, program_data, profiles_parent };

// Points a known folder at `folder` (which need not exist: a missing folder
// makes the lookup fail). The "Shell Folders" copy that the shell writes is
// restored too.
class KnownFolderOverride {
public:
    KnownFolderOverride(KnownFolder which, const std::filesystem::path &folder);
    // A shell folder of the current user by its value name there ("Desktop",
    // "Programs", "My Music").
    KnownFolderOverride(const wchar_t *user_shell_folder, const std::filesystem::path &folder);

private:
    std::optional<RegistryValueOverride> value_;
    std::optional<RegistryValueOverride> cached_copy_;
};

// The Windows user name that Wine puts at the end of the profile folder.
std::wstring user_name();

class TempDir;

// For one test: the local and roaming application-data folders, ProgramData
// and the profile pointed at fresh folders of a test tree, through the
// prefix's registry (the real SHGetKnownFolderPath answers them) and this
// process's variables; everything comes back when the object goes.
class FolderSandbox {
public:
    FolderSandbox();
    FolderSandbox(const FolderSandbox &) = delete;
    FolderSandbox &operator=(const FolderSandbox &) = delete;
    ~FolderSandbox();

    const std::filesystem::path &root() const;
    std::filesystem::path local() const { return root() / L"Local"; }
    std::filesystem::path roaming() const { return root() / L"Roaming"; }
    std::filesystem::path program_data() const { return root() / L"ProgramData"; }
    std::filesystem::path profile() const { return root() / L"Profiles" / user_name(); }

    // The known folder names a missing folder and its variable is unset (or
    // set to `variable`), so the lookup falls through to its last row.
    void fail_known_folder(KnownFolder which, const std::optional<std::wstring> &variable = {});

private:
    template <typename T, typename... Args> void keep(Args &&...args);
    std::unique_ptr<TempDir> dir_;
    std::vector<std::shared_ptr<void>> undo_; // undone last first
};

} // namespace vek::test
