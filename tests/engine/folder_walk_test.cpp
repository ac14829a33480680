// The loop the folder modules share, and the Chromium profile collection, on
// folders given directly.
#include "vek/error_text.hpp"
#include "folder_lists.hpp"
#include "vek/modules.hpp"

#include "file_batch.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using namespace vek::cleaner;
using vek::test::entry_exists;
using vek::test::make_dirs;
using vek::test::TempDir;
using vek::test::write_file;
using vek::utils::ModuleStats;
using vek::utils::ScanOptions;

const std::string MODULE = "Walker";

// Passes an empty second list, the errors of the collection, so an error line in the result comes
// from the walk itself.
ModuleStats walk(std::vector<std::filesystem::path> folders, const ScanOptions &options,
                 bool do_clean) {
    return walk_folder_list(FolderList{std::move(folders), {}}, options, do_clean, MODULE);
}

// Adds the counters into one sum, which is zero when each of them is. A failure therefore shows
// the sum but not which counter moved; errors and items are checked apart from it.
void expect_zero(const ModuleStats &s) {
    EXPECT_EQ(s.examined + s.matched_count + s.matched_bytes + s.cleaned_count + s.cleaned_bytes +
                  s.skipped_in_use + s.skipped_access_denied + s.skipped_other + s.failed,
              0u);
    EXPECT_TRUE(s.errors.empty());
    EXPECT_TRUE(s.items.empty());
}

// Two folders of 8000 files together pass the 10000 items one folder may record, yet all 16000 are
// kept. One folder of 15000 is cut at 10000.
TEST(WalkFolderList, ItemLimitHoldsPerFolderNotPerModule) {
    TempDir dir;
    vek::test::make_file_tree(dir / L"a", 8000);
    vek::test::make_file_tree(dir / L"b", 8000);
    vek::test::make_file_tree(dir / L"c", 15000);
    ScanOptions options;
    options.record_items = true;

    auto two = walk({dir / L"a", dir / L"b"}, options, false);
    EXPECT_EQ(two.matched_count, 16000u);
    // Stops the test here on a wrong size, since front() and back() on an empty vector would be
    // undefined.
    ASSERT_EQ(two.items.size(), 16000u);
    // Folder order: every item of a before any of b.
    EXPECT_EQ(two.items.front().path.parent_path().parent_path(), dir / L"a");
    // The parent is taken twice because the tree puts its files one sub-folder down: 15000 files
    // in 150 folders is 100 in each.
    EXPECT_EQ(two.items.back().path.parent_path().parent_path(), dir / L"b");
    EXPECT_EQ(two.items.front().module_name, MODULE);

    auto one = walk({dir / L"c"}, options, false);
    EXPECT_EQ(one.matched_count, 15000u);
    EXPECT_EQ(one.examined, 15000u + 150u); // the files and their 150 folders
    // The limit cuts only the recorded items; matched_count above still reaches the full 15000.
    EXPECT_EQ(one.items.size(), 10000u);
}

// walk_folder_list removes emptied sub-folders on a clean even though the option is passed as
// false.
TEST(WalkFolderList, CleanRemovesEmptiedSubFoldersWhateverTheCallerSet) {
    TempDir dir;
    const auto folder = dir / L"cache";
    write_file(folder / L"top.bin", 10);
    write_file(folder / L"one" / L"two" / L"deep.bin", 20);
    make_dirs(folder / L"empty");
    ScanOptions options;
    options.remove_empty_dirs = false;

    // The scan comes first and must leave the tree whole, because the clean below walks the same
    // files and expects the same 2 files and 10 + 20 = 30 bytes.
    auto scan = walk({folder}, options, false);
    EXPECT_EQ(scan.matched_count, 2u);
    EXPECT_EQ(scan.matched_bytes, 30u);
    EXPECT_TRUE(entry_exists(folder / L"empty")); // a scan removes nothing
    EXPECT_TRUE(entry_exists(folder / L"one" / L"two" / L"deep.bin"));

    auto clean = walk({folder}, options, true);
    EXPECT_EQ(clean.cleaned_count, 2u);
    EXPECT_EQ(clean.cleaned_bytes, 30u);
    EXPECT_EQ(clean.failed, 0u);
    // Deleting deep.bin empties two, and removing two empties one, so the removal has to go from
    // the deepest folder upwards for one to vanish.
    EXPECT_FALSE(entry_exists(folder / L"one"));
    EXPECT_FALSE(entry_exists(folder / L"empty"));
    EXPECT_TRUE(entry_exists(folder)); // the listed folder itself stays
}

// Runs as a clean, so a walk that ignored the flag would delete both files. A cancelled walk is no
// error either: expect_zero wants the error list empty.
TEST(WalkFolderList, CancelSetBeforeTheCallTouchesNothing) {
    TempDir dir;
    write_file(dir / L"a" / L"x.tmp");
    write_file(dir / L"b" / L"sub" / L"y.tmp");
    std::atomic<bool> cancel{true};
    ScanOptions options;
    options.record_items = true;
    options.cancel_flag = &cancel;
    expect_zero(walk({dir / L"a", dir / L"b"}, options, true));
    EXPECT_TRUE(entry_exists(dir / L"a" / L"x.tmp"));
    EXPECT_TRUE(entry_exists(dir / L"b" / L"sub" / L"y.tmp"));
}

// The list is neither sorted out nor checked beforehand: a folder named twice counts twice, and a
// missing folder, or a file given as a folder, adds neither counts nor error lines.
TEST(WalkFolderList, DuplicatesAreWalkedTwiceAndMissingFoldersGiveNothing) {
    TempDir dir;
    write_file(dir / L"a" / L"x.tmp", 7);
    ScanOptions options;
    options.record_items = true;
    // As a scan, the first pass leaves x.tmp in place for the second, giving 2 files and 7 + 7 =
    // 14 bytes.
    auto s =
        walk({dir / L"a", dir / L"missing", dir / L"a", dir / L"a" / L"x.tmp"}, options, false);
    EXPECT_EQ(s.examined, 2u);
    EXPECT_EQ(s.matched_count, 2u);
    EXPECT_EQ(s.matched_bytes, 14u);
    EXPECT_EQ(s.items.size(), 2u);
    EXPECT_TRUE(s.errors.empty());
    expect_zero(walk({dir / L"missing", dir / L"missing" / L"deeper"}, options, true));
}

// Each file meets a different outcome: old.tmp passes both filters, new.tmp has the extension but
// is too young, and keep.txt has the wrong extension.
TEST(WalkFolderList, CollectionErrorsComeFirstAndFiltersPassThrough) {
    TempDir dir;
    write_file(dir / L"a" / L"keep.txt");
    write_file(dir / L"a" / L"old.tmp");
    write_file(dir / L"a" / L"new.tmp");
    // 30 hours lies beyond the 24 asked for below; the other two files keep the age of a file just
    // written.
    vek::test::set_age(dir / L"a" / L"old.tmp", std::chrono::hours(30));
    ScanOptions options;
    options.extensions = {".tmp"};
    options.min_age_hours = 24;
    options.record_items = true;
    // Calls walk_folder_list directly because walk() has no way to hand over a collection error.
    auto s = walk_folder_list(FolderList{{dir / L"a"}, {"collection line"}}, options, true, MODULE);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0], "collection line");
    EXPECT_EQ(s.matched_count, 1u);
    EXPECT_EQ(s.cleaned_count, 1u);
    ASSERT_EQ(s.items.size(), 1u);
    EXPECT_TRUE(s.items[0].cleaned);
    EXPECT_FALSE(entry_exists(dir / L"a" / L"old.tmp"));
    EXPECT_TRUE(entry_exists(dir / L"a" / L"new.tmp"));
    EXPECT_TRUE(entry_exists(dir / L"a" / L"keep.txt"));
}

// Without an errors pointer a collection error fails the calling test, so a test that expects one
// must pass the pointer. The folders are returned in both cases.
std::vector<std::filesystem::path> chromium_folders(const std::filesystem::path &root,
                                                    std::vector<std::string> *errors = nullptr) {
    FolderList list;
    collect_chromium_cache_dirs(list, root);
    if (errors)
        *errors = list.errors;
    else
        EXPECT_TRUE(list.errors.empty());
    return list.folders;
}

// No cache folder is created under the profiles, so the paths are collected without asking whether
// each one exists.
TEST(CollectChromiumCacheDirs, SixUnderEachProfileInListingOrderThenThreeShared) {
    TempDir dir;
    const auto root = dir / L"User Data";
    for (const wchar_t *name :
         {L"Default", L"Profile 1", L"Profile 3", L"System Profile", L"Guest Profile", L"Crashpad"})
        make_dirs(root / name);

    // Built from the folder's own listing rather than the order of creation above, since the
    // profiles are expected in the order the system lists them.
    std::vector<std::filesystem::path> expected;
    for (const auto &name : vek::test::list_names(root)) {
        if (name == L"Guest Profile" || name == L"Crashpad")
            continue;
        const std::wstring p = (root / name).wstring();
        for (const wchar_t *tail :
             {L"\\Cache\\Cache_Data", L"\\Code Cache\\js", L"\\Code Cache\\wasm", L"\\GPUCache",
              L"\\DawnCache", L"\\GrShaderCache"})
            expected.emplace_back(p + tail);
    }
    // GrShaderCache appears under each profile and again under the root; these are different
    // folders and both belong in the list.
    for (const wchar_t *shared : {L"\\ShaderCache", L"\\GrShaderCache", L"\\GraphiteDawnCache"})
        expected.emplace_back(root.wstring() + shared);

    const auto folders = chromium_folders(root);
    // Default, Profile 1, Profile 3 and System Profile give 4 x 6 + 3 = 27. The fixed number also
    // catches a short listing, which would shorten expected as well.
    EXPECT_EQ(folders.size(), 27u);
    EXPECT_EQ(folders, expected);
}

// Profile names are compared with their letter case, and a near match such as Profile without a
// number, or Defaults, does not count.
TEST(CollectChromiumCacheDirs, LookalikesFilesAndUnlistableRootsGiveOnlySharedFolders) {
    TempDir dir;
    const auto root = dir / L"User Data";
    for (const wchar_t *name :
         {L"default", L"profile 1", L"Profile", L"Defaults", L"Guest Profile"})
        make_dirs(root / name);
    write_file(root / L"System Profile", 3); // a file is never a profile
    const std::vector<std::filesystem::path> shared = {root.wstring() + L"\\ShaderCache",
                                                       root.wstring() + L"\\GrShaderCache",
                                                       root.wstring() + L"\\GraphiteDawnCache"};
    EXPECT_EQ(chromium_folders(root), shared);

    // A root that exists but cannot be listed: only its own three.
    const auto file_root = dir / L"Not A Folder";
    write_file(file_root, 1);
    EXPECT_EQ(chromium_folders(file_root).size(), 3u);

    // A root that does not exist contributes nothing at all.
    EXPECT_TRUE(chromium_folders(dir / L"Missing" / L"User Data").empty());
}

// Needs a root for which the system answers neither that it is there nor one of the codes skipped
// below. Systems differ, so the test asks first and skips itself where it cannot apply.
TEST(CollectChromiumCacheDirs, RootWhoseExistenceCannotBeToldIsOneErrorLine) {
    const std::wstring root = L"\\\\vek-no-such-server\\share\\User Data";
    WIN32_FILE_ATTRIBUTE_DATA data;
    // GetLastError is read straight after the failed call, before another call can overwrite the
    // code; 0 stands for success.
    const DWORD code =
        GetFileAttributesExW(root.c_str(), GetFileExInfoStandard, &data) ? 0 : GetLastError();
    if (code == 0 || code == 2 || code == 3 || code == 53 || code == 64 || code == 123 ||
        code == 267)
        GTEST_SKIP() << "this system answers " << code << " for a missing server";
    std::vector<std::string> errors;
    EXPECT_TRUE(chromium_folders(root, &errors).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\\\\vek-no-such-server\\share\\User Data"), std::string::npos);
    // The line must carry the text of the same code the test got from its own call, beside the
    // path checked above.
    EXPECT_NE(errors[0].find(vek::utils::system_error_text(code)), std::string::npos) << errors[0];
}

} // namespace
