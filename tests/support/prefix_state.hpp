// Changes to the test prefix and the test process that undo themselves: the
// real lookups then find the test's own folders. Tests that change
// prefix-wide state run one at a time (RESOURCE_LOCK wine_prefix_state).
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek::test {

// One registry value set (or deleted, for nullopt) until the object goes; the
// old type and bytes, or the value's absence, come back then.
class RegistryValueOverride {
public:
    RegistryValueOverride(HKEY root, std::wstring subkey, std::wstring name,
                          const std::optional<std::wstring> &value, DWORD type = REG_EXPAND_SZ);
    RegistryValueOverride(const RegistryValueOverride &) = delete;
    RegistryValueOverride &operator=(const RegistryValueOverride &) = delete;
    ~RegistryValueOverride();

private:
    HKEY root_;
    std::wstring subkey_;
    std::wstring name_;
    bool existed_ = false;
    DWORD old_type_ = 0;
    std::vector<BYTE> old_data_;
};

// One environment variable of this process set (or removed, for nullopt).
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
