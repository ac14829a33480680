// The module list both programs build, and the existence probe they share.
#include "vek/engine_parts.hpp"
#include "vek/path_probe.hpp"

#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::test {
namespace {

// The expected names come from freshly built modules, not from literals. Renaming a module
// therefore leaves this test passing, while reordering the list or changing its length breaks it.
TEST(EngineParts, SixModulesInOrderWithThePatternModuleSharedAndDisabled) {
    cleaner::EngineParts parts = cleaner::create_engine();
    const auto &modules = parts.engine.modules();
    // A fatal check, because the loop and the later modules[5] index by position and would read
    // past a shorter list.
    ASSERT_EQ(modules.size(), 6u);
    const cleaner::SystemTempModule probe_temp;
    const cleaner::WindowsCacheModule probe_windows;
    const cleaner::BrowserCacheModule probe_browser;
    const cleaner::AppCacheModule probe_app;
    const cleaner::RecycleBinModule probe_bin;
    const cleaner::PatternFileModule probe_pattern;
    const std::vector<std::string> expected{probe_temp.name(),    probe_windows.name(),
                                            probe_browser.name(), probe_app.name(),
                                            probe_bin.name(),     probe_pattern.name()};
    for (std::size_t i = 0; i < modules.size(); ++i) {
        EXPECT_EQ(modules[i]->name(), expected[i]) << i;
        // Index 5 is the pattern module, the one entry that must start disabled.
        EXPECT_EQ(modules[i]->is_enabled(), i != 5) << i;
    }
    ASSERT_NE(parts.pattern, nullptr);
    EXPECT_EQ(modules[5].get(), parts.pattern.get());
    // The two owners are parts.pattern and the engine's own list. Settings made through
    // parts.pattern thus reach the object the engine runs, and one more stored copy would raise
    // the count and fail here.
    EXPECT_EQ(parts.pattern.use_count(), 2);
    // No roots of its own: a run would walk the default roots.
    EXPECT_EQ(parts.pattern->walk_roots(), cleaner::PatternFileModule().walk_roots());
}

TEST(PathProbe, FilesAndFoldersExistMissingPathsDoNotAndAnEmptyPathIsMissing) {
    TempDir dir;
    write_file(dir / L"file.txt");
    make_dirs(dir / L"folder");
    EXPECT_EQ(utils::probe_path(dir / L"file.txt").presence, utils::PathPresence::exists);
    EXPECT_EQ(utils::probe_path(dir / L"folder").presence, utils::PathPresence::exists);
    // The parent folder is absent as well, so the lookup can fail on the path rather than on the
    // file name. Either error has to count as not found.
    const utils::PathProbe missing = utils::probe_path(dir / L"none" / L"file.txt");
    EXPECT_EQ(missing.presence, utils::PathPresence::missing);
    EXPECT_TRUE(utils::is_not_found_error(missing.error)) << missing.error;
    EXPECT_EQ(utils::probe_path(L"").presence, utils::PathPresence::missing);
}

TEST(PathProbe, AStatusErrorOtherThanNotFoundIsUnknownWithItsCode) {
    int calls = 0;
    // Replaces the real status lookup with one that always reports access denied and counts how
    // often it is asked.
    const auto refused = [&calls](const std::filesystem::path &) {
        ++calls;
        utils::FileStatus status;
        status.result = vek::utils::Win32Result(ERROR_ACCESS_DENIED);
        return status;
    };
    const utils::PathProbe probe = utils::probe_path(L"C:\\anything", refused);
    EXPECT_EQ(probe.presence, utils::PathPresence::unknown);
    EXPECT_EQ(probe.error, static_cast<unsigned long>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(utils::probe_path(L"", refused).presence, utils::PathPresence::missing);
    // Two probes but one lookup: the empty path is answered as missing without calling the status
    // function. Had it been asked, the result would have been unknown.
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace vek::test
