// PatternFileModule's default roots, looked up in the prefix at every call.
#include "vek/modules.hpp"

#include "prefix_state.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <chrono>

#include <gtest/gtest.h>

namespace {

using vek::cleaner::PatternFileModule;
using vek::test::FolderSandbox;
using vek::test::KnownFolder;

// GetWindowsDirectoryW returns the length without the closing NUL, so the string takes exactly the
// characters that were filled in.
std::wstring windows_temp() {
    wchar_t buffer[MAX_PATH];
    return std::wstring(buffer, GetWindowsDirectoryW(buffer, MAX_PATH)) + L"\\Temp";
}

// The order is part of the contract: the local folder comes first, then the Windows one. The same
// module object is asked before and after the lookup is made to fail, so an answer kept from the
// first call would show.
TEST(PatternDefaultRoots, LocalTempThenWindowsTempLookedUpAnew) {
    FolderSandbox sandbox;
    PatternFileModule module;
    EXPECT_EQ(module.walk_roots(), (std::vector<std::filesystem::path>{
                                       sandbox.local().wstring() + L"\\Temp", windows_temp()}));
    // A folder that cannot be looked up drops out of the list instead of staying as an empty path.
    sandbox.fail_known_folder(KnownFolder::local_app_data);
    EXPECT_EQ(module.walk_roots(), (std::vector<std::filesystem::path>{windows_temp()}));

    // One added root replaces the defaults altogether.
    module.add_root(sandbox.root());
    EXPECT_EQ(module.walk_roots(), (std::vector<std::filesystem::path>{sandbox.root()}));
    // Clearing brings the defaults back. The local lookup still fails here, hence one root and not
    // two.
    module.clear_roots();
    EXPECT_EQ(module.walk_roots().size(), 1u);
}

TEST(PatternDefaultRoots, AFullRunWalksTheLocalTempFolder) {
    FolderSandbox sandbox;
    const auto old_file = sandbox.local() / L"Temp\\setup\\installer.tmp";
    const auto new_file = sandbox.local() / L"Temp\\fresh.tmp";
    const auto other = sandbox.local() / L"Temp\\readme.txt";
    for (const auto &f : {old_file, new_file, other})
        vek::test::write_file(f, 8);
    vek::test::set_age(old_file, std::chrono::hours(48));

    vek::utils::ScanOptions options; // lists empty, age 0: the defaults
    options.record_items = true;
    const auto s = PatternFileModule().clean(options);
    bool found = false;
    // The Windows Temp folder is walked as well and may hold matches of its own, so the test looks
    // for its file and does not compare counts.
    for (const auto &item : s.items)
        found = found || item.path == old_file;
    EXPECT_TRUE(found);
    EXPECT_FALSE(vek::test::entry_exists(old_file));
    EXPECT_TRUE(vek::test::entry_exists(old_file.parent_path())); // no removal asked for
    EXPECT_TRUE(vek::test::entry_exists(new_file));
    EXPECT_TRUE(vek::test::entry_exists(other));
}

} // namespace
