// Helpers of the tools' tests: environment variables, the fake system commands
// and their log, and registry values that are put back afterwards.
#pragma once

#include "temp_tree.hpp"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::test {

std::wstring from_utf8(std::string_view bytes);

// The folder of the running test executable, where the fakes are built.
std::filesystem::path test_folder();

// Sets (or, with nullopt, removes) an environment variable of this process and
// of the runtime's copy that _wpopen hands on, and restores it on destruction.
class ScopedEnv {
public:
    ScopedEnv(std::wstring name, const std::optional<std::wstring> &value);
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    ~ScopedEnv();

private:
    std::wstring name_;
    std::optional<std::wstring> saved_;
};

// Puts the test folder first on PATH: the command interpreter, unlike
// CreateProcessW, does not look in the folder of the calling program.
class TestFolderFirstOnPath {
public:
    TestFolderFirstOnPath();

private:
    ScopedEnv path_;
};

// The fake netsh, ipconfig, powercfg and taskkill: a fresh log, exit code 0 and
// no output unless a test asks otherwise.
class FakeCommands {
public:
    FakeCommands();

    void exit_with(int code) { exit_.emplace(L"VEK_FAKE_EXIT", std::to_wstring(code)); }
    // Commands whose line contains `text` exit with 1.
    void fail_when(std::wstring_view text) {
        fail_.emplace(L"VEK_FAKE_FAIL_MATCH", std::wstring(text));
    }
    void print(std::wstring_view text) { output_.emplace(L"VEK_FAKE_OUTPUT", std::wstring(text)); }

    // The command lines the fakes received, in order.
    std::vector<std::wstring> commands() const;

private:
    TempDir dir_;
    TestFolderFirstOnPath path_;
    ScopedEnv log_;
    std::optional<ScopedEnv> exit_{std::in_place, L"VEK_FAKE_EXIT", std::nullopt};
    std::optional<ScopedEnv> fail_{std::in_place, L"VEK_FAKE_FAIL_MATCH", std::nullopt};
    std::optional<ScopedEnv> output_{std::in_place, L"VEK_FAKE_OUTPUT", std::nullopt};
};

// A registry value as it was: its type and bytes, or its absence.
struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};
std::optional<RegistryValue> read_value(HKEY root, const wchar_t *key, const wchar_t *name);
void write_string(HKEY root, const wchar_t *key, const wchar_t *name, std::wstring_view text);
void write_dword(HKEY root, const wchar_t *key, const wchar_t *name, DWORD value);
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

// Maps a predefined key of this process alone (HKEY_CURRENT_USER, ...) to a
// fresh, empty key under HKCU\Software, so a test can change what the process
// sees there without touching the prefix; removed with its tree afterwards.
class ScopedKeyOverride {
public:
    explicit ScopedKeyOverride(HKEY predefined);
    ScopedKeyOverride(const ScopedKeyOverride &) = delete;
    ScopedKeyOverride &operator=(const ScopedKeyOverride &) = delete;
    ~ScopedKeyOverride();

    HKEY key() const { return key_; }

private:
    HKEY predefined_;
    std::wstring path_;
    HKEY key_ = nullptr;
};

} // namespace vek::test
