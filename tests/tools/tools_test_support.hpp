// Helpers of the tools' tests: the fake system commands and their log, and a
// current-user key of this process alone. Environment and registry overrides
// come from prefix_state.hpp.
#pragma once

#include "prefix_state.hpp"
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

// Puts the test folder first on PATH: the command interpreter, unlike
// CreateProcessW, does not look in the folder of the calling program.
class TestFolderFirstOnPath {
public:
    TestFolderFirstOnPath();

private:
    EnvironmentOverride path_;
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
    EnvironmentOverride log_;
    std::optional<EnvironmentOverride> exit_{std::in_place, L"VEK_FAKE_EXIT", std::nullopt};
    std::optional<EnvironmentOverride> fail_{std::in_place, L"VEK_FAKE_FAIL_MATCH", std::nullopt};
    std::optional<EnvironmentOverride> output_{std::in_place, L"VEK_FAKE_OUTPUT", std::nullopt};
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
