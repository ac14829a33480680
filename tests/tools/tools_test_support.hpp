// Helpers of the tools' tests: the fake system commands and their log, the ways
// a command ends, the Explorers a test starts, and a current-user key of this
// process alone. Environment and registry overrides come from prefix_state.hpp.
#pragma once

#include "prefix_state.hpp"
#include "system_commands.hpp"
#include "temp_tree.hpp"
#include "vek/unique.hpp"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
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
    // Commands whose line contains `text` (every one for an empty text) first
    // sleep `ms`.
    void sleep_when(std::wstring_view text, unsigned long ms) {
        sleep_match_.emplace(L"VEK_FAKE_SLEEP_MATCH", std::wstring(text));
        sleep_ms_.emplace(L"VEK_FAKE_SLEEP_MS", std::to_wstring(ms));
    }

    // The command lines the fakes received, in order.
    std::vector<std::wstring> commands() const;

private:
    TempDir dir_;
    TestFolderFirstOnPath path_;
    EnvironmentOverride log_;
    std::optional<EnvironmentOverride> exit_{std::in_place, L"VEK_FAKE_EXIT", std::nullopt};
    std::optional<EnvironmentOverride> fail_{std::in_place, L"VEK_FAKE_FAIL_MATCH", std::nullopt};
    std::optional<EnvironmentOverride> output_{std::in_place, L"VEK_FAKE_OUTPUT", std::nullopt};
    std::optional<EnvironmentOverride> sleep_match_{std::in_place, L"VEK_FAKE_SLEEP_MATCH",
                                                    std::nullopt};
    std::optional<EnvironmentOverride> sleep_ms_{std::in_place, L"VEK_FAKE_SLEEP_MS", std::nullopt};
};

// How a tool's commands end, for the tools' tables: each through the real
// runners and the fakes.
enum class Ending {
    exit_zero,
    exit_non_zero, // the fakes exit with 1
    time_out,      // the fakes whose line holds the case's match sleep 3 s; the limits are 500 ms
    not_found,     // every program name changed into one that does not exist
};
const char *name_of(Ending ending);

// Sets `fakes` up for `ending` and answers the system commands to run the tool
// with; `slow_match` chooses the commands that run into the limit.
vek::tools::detail::SystemCommands commands_ending(FakeCommands &fakes, Ending ending,
                                                   std::wstring_view slow_match = L"");

// Every explorer.exe that this process starts from the watch's start on, held
// by a handle taken as soon as a snapshot shows it (Wine reissues process ids,
// so an id read later may name another process), and ended, those alone, when
// the watch goes.
class StartedExplorers {
public:
    StartedExplorers();
    StartedExplorers(const StartedExplorers &) = delete;
    StartedExplorers &operator=(const StartedExplorers &) = delete;
    ~StartedExplorers();

    // The start times, in FILETIME ticks, of the Explorers held once there are
    // `count` of them, or of all held after `limit_ms`.
    std::vector<std::uint64_t> wait_for(std::size_t count, unsigned long limit_ms = 10000) const;

private:
    struct Held {
        DWORD id;
        std::uint64_t created;
        vek::win::unique_handle process;
    };
    void watch();
    void take_new_ones();

    std::uint64_t since_;
    mutable std::mutex mutex_;
    std::vector<Held> held_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// FILETIME ticks (100 ns) now.
std::uint64_t now_ticks();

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
