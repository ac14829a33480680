#include "vek/tools/tuning_tools.hpp"

#include "prefix_state.hpp"
#include "tools_test_support.hpp"
#include "vek/unique.hpp"

#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace vek::tools;
using vek::test::entry_exists;
using vek::test::FakeCommands;
using vek::test::TempDir;
using vek::test::write_file;
using Lines = std::vector<std::wstring>;

const std::wstring TASKKILL = L"taskkill /f /im explorer.exe";

std::vector<DWORD> explorers_started_here() {
    std::vector<DWORD> ids;
    const vek::win::unique_file snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId() &&
            _wcsicmp(entry.szExeFile, L"explorer.exe") == 0)
            ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

std::uint64_t ticks(const FILETIME &time) {
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::uint64_t now_ticks() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return ticks(now);
}

// ShellExecuteW reaches Wine's own explorer.exe (measured: it looks in the
// system folders before the program's folder), so the Explorer that a tool
// starts is real. This waits for it and ends it again, by its id.
class StartedExplorer {
public:
    StartedExplorer() = default;
    StartedExplorer(const StartedExplorer &) = delete;
    StartedExplorer &operator=(const StartedExplorer &) = delete;
    ~StartedExplorer() {
        for (const DWORD id : explorers_started_here()) {
            const vek::win::unique_handle process(
                OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
            if (process) {
                TerminateProcess(process.get(), 0);
                WaitForSingleObject(process.get(), 5000);
            }
        }
    }

    // The start time, in FILETIME ticks, of the Explorer this process started;
    // nullopt when none appeared within ten seconds.
    std::optional<std::uint64_t> wait() const {
        for (int i = 0; i < 100; ++i) {
            for (const DWORD id : explorers_started_here()) {
                const vek::win::unique_handle process(
                    OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
                FILETIME created{}, exited{}, kernel{}, user{};
                if (process && GetProcessTimes(process.get(), &created, &exited, &kernel, &user))
                    return ticks(created);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }
};

constexpr std::uint64_t TICKS_PER_MS = 10000;

TEST(RestartExplorer, EndsExplorerPausesAndStartsItAgain) {
    FakeCommands fakes;
    StartedExplorer explorer;
    const std::uint64_t before = now_ticks();

    const ToolResult result = restart_explorer();

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, L"Đã khởi động lại Windows Explorer thành công! Thanh Taskbar và "
                              L"giao diện đã được làm mới.");
    EXPECT_EQ(fakes.commands(), Lines{TASKKILL});
    const auto started = explorer.wait();
    ASSERT_TRUE(started) << "no explorer.exe was started";
    EXPECT_GE(*started, before + 490 * TICKS_PER_MS);
}

TEST(RebuildIconCache, DeletesTheCacheFilesOfTheLocalAppDataFolder) {
    TempDir local;
    const auto cache = local / L"Microsoft\\Windows\\Explorer";
    const std::filesystem::path gone[] = {
        local / L"IconCache.db",     cache / L"iconcache_32.db",   cache / L"IconCache_idx.db",
        cache / L"thumbcache_96.db", cache / L"thumbcache_idx.db",
    };
    const std::filesystem::path kept[] = {
        cache / L"iconcache_dir",         cache / L"thumbcache_dir\\keep.db",
        cache / L"explorer_settings.dat", local / L"iconcache_32.db", // outside the cache folder
        cache / L"thumbcache_locked.db",
    };
    for (const auto &file : gone)
        write_file(file);
    vek::test::make_dirs(cache / L"iconcache_dir");
    for (const auto &file : kept)
        if (file.filename() != L"iconcache_dir")
            write_file(file);
    // Held open without delete sharing: it cannot go, and nothing is said.
    const vek::test::HeldFile locked(cache / L"thumbcache_locked.db");

    // This process alone sees the fixture as its local application data folder:
    // the shell reads the folder from User Shell Folders under the current user.
    vek::test::ScopedKeyOverride user(HKEY_CURRENT_USER);
    vek::test::write_string(user.key(),
                            L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell "
                            L"Folders",
                            L"Local AppData", local.path().wstring());
    wchar_t folder[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder),
              S_OK);
    ASSERT_EQ(std::wstring(folder), local.path().wstring());

    FakeCommands fakes;
    StartedExplorer explorer;
    const std::uint64_t before = now_ticks();

    const ToolResult result = rebuild_icon_cache();

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, L"Đã làm mới bộ nhớ đệm Icon & Thumbnail! Các biểu tượng ứng dụng "
                              L"bị trắng/lỗi đã được sửa hoàn toàn.");
    for (const auto &file : gone)
        EXPECT_FALSE(entry_exists(file)) << file.string();
    for (const auto &file : kept)
        EXPECT_TRUE(entry_exists(file)) << file.string();
    EXPECT_EQ(fakes.commands(), Lines{TASKKILL});
    const auto started = explorer.wait();
    ASSERT_TRUE(started) << "no explorer.exe was started";
    EXPECT_GE(*started, before + 1090 * TICKS_PER_MS);
}

} // namespace
