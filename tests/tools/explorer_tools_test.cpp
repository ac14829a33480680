// The Explorer restart and the icon-cache rebuild with the fake taskkill.
// ShellExecuteW reaches Wine's own explorer.exe (measured: it looks in the
// system folders before the program's folder), so the Explorer that a tool
// starts is real; the watch holds each one this process starts and ends it.
#include "vek/tools/tuning_tools.hpp"

#include "prefix_state.hpp"
#include "tools_test_support.hpp"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace {

using namespace vek::tools;
using vek::test::commands_ending;
using vek::test::Ending;
using vek::test::entry_exists;
using vek::test::FakeCommands;
using vek::test::now_ticks;
using vek::test::StartedExplorers;
using vek::test::TempDir;
using vek::test::write_file;
using Lines = std::vector<std::wstring>;

const std::wstring TASKKILL = L"taskkill /f /im explorer.exe";
const std::wstring RESTARTED = L"Đã khởi động lại Windows Explorer thành công! Thanh Taskbar và "
                               L"giao diện đã được làm mới.";
const std::wstring NOT_RESTARTED = L"Không thể khởi động lại Windows Explorer.";
const std::wstring REBUILT = L"Đã làm mới bộ nhớ đệm Icon & Thumbnail! Các biểu tượng ứng dụng "
                             L"bị trắng/lỗi đã được sửa hoàn toàn.";
const std::wstring NOT_REBUILT = L"Không thể làm mới bộ nhớ đệm Icon & Thumbnail.";

constexpr std::uint64_t TICKS_PER_MS = 10000;

TEST(RestartExplorer, EndsExplorerPausesAndStartsItAgain) {
    FakeCommands fakes;
    const StartedExplorers explorers;
    const std::uint64_t before = now_ticks();

    const ToolResult result = restart_explorer();

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, RESTARTED);
    EXPECT_EQ(fakes.commands(), Lines{TASKKILL});
    const auto started = explorers.wait_for(1);
    ASSERT_EQ(started.size(), 1u) << "no explorer.exe was started, or more than one";
    EXPECT_GE(started[0], before + 490 * TICKS_PER_MS);
}

struct ExplorerCase {
    const char *what;
    Ending ending;
    int exit_code; // for Ending::exit_non_zero
    bool ok;
};

const ExplorerCase EXPLORER_CASES[] = {
    {"ended", Ending::exit_zero, 0, true},
    {"none was running", Ending::exit_non_zero, 128, true},
    {"taskkill refused", Ending::exit_non_zero, 1, false},
    {"taskkill ran into the limit", Ending::time_out, 0, false},
    {"neither taskkill nor explorer found", Ending::not_found, 0, false},
};

vek::tools::detail::SystemCommands commands_for(const ExplorerCase &c, FakeCommands &fakes) {
    vek::tools::detail::SystemCommands system = commands_ending(fakes, c.ending);
    if (c.ending == Ending::exit_non_zero)
        fakes.exit_with(c.exit_code);
    return system;
}

// This process alone sees `folder` as its local application data folder: the
// shell reads it from User Shell Folders under the current user.
class LocalAppDataOverride {
public:
    explicit LocalAppDataOverride(const std::filesystem::path &folder) {
        vek::test::write_string(
            user_.key(),
            L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
            L"Local AppData", folder.wstring());
    }

private:
    vek::test::ScopedKeyOverride user_{HKEY_CURRENT_USER};
};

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

    const LocalAppDataOverride user(local.path());
    wchar_t folder[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder),
              S_OK);
    ASSERT_EQ(std::wstring(folder), local.path().wstring());

    FakeCommands fakes;
    const StartedExplorers explorers;
    const std::uint64_t before = now_ticks();

    const ToolResult result = rebuild_icon_cache();

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, REBUILT);
    for (const auto &file : gone)
        EXPECT_FALSE(entry_exists(file)) << file.string();
    for (const auto &file : kept)
        EXPECT_TRUE(entry_exists(file)) << file.string();
    EXPECT_EQ(fakes.commands(), Lines{TASKKILL});
    const auto started = explorers.wait_for(1);
    ASSERT_EQ(started.size(), 1u) << "no explorer.exe was started, or more than one";
    EXPECT_GE(started[0], before + 1090 * TICKS_PER_MS);
}

// Without the folder the cache files are not even looked for: not refreshed,
// though Explorer is started again.
TEST(RebuildIconCache, FailsWhenTheLocalAppDataFolderCannotBeFound) {
    const LocalAppDataOverride user(L"Q:\\vek-no-such-folder");
    wchar_t folder[MAX_PATH] = {};
    ASSERT_TRUE(FAILED(
        SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)));
    FakeCommands fakes;
    const StartedExplorers explorers;

    const ToolResult result = rebuild_icon_cache();

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, NOT_REBUILT);
    EXPECT_EQ(fakes.commands(), Lines{TASKKILL});
    EXPECT_EQ(explorers.wait_for(1).size(), 1u);
}

// How the end of Explorer went decides, for both tools; Explorer is started
// again in every case but the one where the shell cannot find it, and the
// icon cache is deleted in every case.
TEST(ExplorerTools, AreDoneOnlyWhenExplorerWasEndedOrAbsentAndStartedAgain) {
    TempDir local;
    const LocalAppDataOverride user(local.path());
    const struct {
        const char *name;
        ToolResult (*run)(const vek::tools::detail::SystemCommands &);
        const std::wstring &done, &failed;
        bool deletes_cache;
    } tools[] = {
        {"restart_explorer", detail::restart_explorer, RESTARTED, NOT_RESTARTED, false},
        {"rebuild_icon_cache", detail::rebuild_icon_cache, REBUILT, NOT_REBUILT, true},
    };
    for (const auto &tool : tools) {
        for (const ExplorerCase &c : EXPLORER_CASES) {
            SCOPED_TRACE(std::string(tool.name) + ": " + c.what);
            write_file(local / L"IconCache.db");
            FakeCommands fakes;
            const auto system = commands_for(c, fakes);
            const StartedExplorers explorers;

            const ToolResult result = tool.run(system);

            EXPECT_EQ(result.ok, c.ok);
            EXPECT_EQ(result.message, c.ok ? tool.done : tool.failed);
            const bool found = c.ending != Ending::not_found;
            EXPECT_EQ(fakes.commands(), found ? Lines{TASKKILL} : Lines{});
            // One the tool started would be held well within half a second.
            EXPECT_EQ(explorers.wait_for(1, found ? 10000 : 500).size(), found ? 1u : 0u);
            EXPECT_EQ(entry_exists(local / L"IconCache.db"), !tool.deletes_cache);
        }
    }
}

} // namespace
