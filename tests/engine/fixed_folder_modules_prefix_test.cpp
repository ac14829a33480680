// SystemTempModule, WindowsCacheModule and AppCacheModule on the prefix's own
// known folders, pointed at test trees.
#include "folder_lists.hpp"
#include "vek/modules.hpp"

#include "prefix_state.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <atomic>
#include <set>

#include <gtest/gtest.h>

namespace {

using namespace vek::cleaner;
using vek::test::entry_exists;
using vek::test::EnvironmentOverride;
using vek::test::FolderSandbox;
using vek::test::KnownFolder;
using vek::test::make_dirs;
using vek::test::read_text;
using vek::test::write_file;
using vek::test::write_text;
using vek::utils::ModuleStats;
using vek::utils::ScanOptions;

std::wstring windows() {
    wchar_t buffer[MAX_PATH];
    // The call returns the length without the terminator, which becomes the length of the string.
    return std::wstring(buffer, GetWindowsDirectoryW(buffer, MAX_PATH));
}

// Takes the native text so that comparisons are exact: path equality would overlook a doubled
// backslash. The list's errors are dropped here, so tests that care about them read the list
// itself.
std::vector<std::wstring> texts(const FolderList &list) {
    std::vector<std::wstring> out;
    for (const auto &folder : list.folders)
        out.push_back(folder.native());
    return out;
}

// The list without the given entries (counted from 1, as the tables are).
std::vector<std::wstring> without(const std::vector<std::wstring> &all, std::set<int> left_out) {
    std::vector<std::wstring> out;
    // Position i + 1 is looked up, so without(three, {3}) drops the element at index 2. The order
    // of the rest is kept.
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        if (!left_out.count(i + 1))
            out.push_back(all[i]);
    return out;
}

// The expected table, written out by hand and in order. Tests refer to entries by position: 1, 2,
// 3 and 11 hang on the local folder, 4 and 5 on program data and 6 to 10 on the Windows folder.
// Inserting a line shifts the numbers the tests leave out.
std::vector<std::wstring> windows_cache_dirs(const std::wstring &local, const std::wstring &data,
                                             const std::wstring &win) {
    return {
        local + L"\\CrashDumps",
        local + L"\\Microsoft\\Windows\\WER\\ReportArchive",
        local + L"\\Microsoft\\Windows\\WER\\ReportQueue",
        data + L"\\Microsoft\\Windows\\WER\\ReportArchive",
        data + L"\\Microsoft\\Windows\\WER\\ReportQueue",
        win + L"\\SoftwareDistribution\\Download",
        win + L"\\Logs\\CBS",
        win + L"\\Logs\\DISM",
        win + L"\\Logs\\MoSetup",
        win + L"\\ServiceProfiles\\NetworkService\\AppData\\Local\\Microsoft\\Windows\\"
              L"DeliveryOptimization\\Cache",
        local + L"\\Microsoft\\Windows\\DeliveryOptimization",
    };
}

// Nineteen entries whose positions are used by the table of failing bases below. Local and roaming
// entries are interleaved, so a new line means renumbering those sets.
std::vector<std::wstring> app_cache_dirs(const std::wstring &local, const std::wstring &roaming,
                                         const std::wstring &profile) {
    return {
        local + L"\\Spotify\\Storage",
        local + L"\\Spotify\\Data",
        local + L"\\Spotify\\Users",
        roaming + L"\\discord\\Cache\\Cache_Data",
        roaming + L"\\discord\\Code Cache",
        roaming + L"\\discord\\GPUCache",
        roaming + L"\\Slack\\Cache",
        roaming + L"\\Slack\\Code Cache",
        roaming + L"\\Slack\\Service Worker\\CacheStorage",
        roaming + L"\\Telegram Desktop\\tdata\\user_data\\cache",
        local + L"\\Steam\\htmlcache",
        roaming + L"\\Code\\Cache",
        roaming + L"\\Code\\CachedData",
        roaming + L"\\Code\\CachedExtensions",
        roaming + L"\\Code\\GPUCache",
        local + L"\\pip\\cache",
        local + L"\\npm-cache",
        local + L"\\NuGet\\v3-cache",
        profile + L"\\.cache",
    };
}

TEST(FixedFolderLists, WindowsCachesInTableOrderWithoutTheEmptyBase) {
    FolderSandbox sandbox;
    const auto all = windows_cache_dirs(sandbox.local(), sandbox.program_data(), windows());
    auto list = windows_cache_folders();
    EXPECT_EQ(texts(list), all);
    EXPECT_TRUE(list.errors.empty());

    // From here on the local folder has no usable path. Its four entries must vanish instead of
    // turning into paths without a base such as "\CrashDumps", and the other seven keep their
    // order.
    sandbox.fail_known_folder(KnownFolder::local_app_data);
    EXPECT_EQ(texts(windows_cache_folders()), without(all, {1, 2, 3, 11}));
}

// The three sets are disjoint and together cover positions 1 to 19, so each entry is shown to
// depend on exactly one base.
TEST(FixedFolderLists, AppCachesInTableOrderWithoutEachEmptyBase) {
    struct Case {
        KnownFolder failing;
        std::set<int> left_out;
    };
    const Case cases[] = {
        {KnownFolder::local_app_data, {1, 2, 3, 11, 16, 17, 18}},
        {KnownFolder::roaming_app_data, {4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15}},
        {KnownFolder::profiles_parent, {19}},
    };
    for (const auto &c : cases) {
        // A fresh sandbox for each case keeps the folder that failed in one round from being
        // absent in the next.
        FolderSandbox sandbox;
        const auto all = app_cache_dirs(sandbox.local(), sandbox.roaming(), sandbox.profile());
        // The full list is checked before the failure is set, which shows that the missing entries
        // come from the failing base and not from the sandbox.
        EXPECT_EQ(texts(app_cache_folders()), all);
        sandbox.fail_known_folder(c.failing);
        EXPECT_EQ(texts(app_cache_folders()), without(all, c.left_out));
    }
}

TEST(FixedFolderLists, BaseEndingInABackslashGetsNoSecondOne) {
    FolderSandbox sandbox;
    const std::wstring local = sandbox.local().wstring() + L"\\";
    // With a second argument the known folder answers that text, here the local folder with a
    // backslash at its end. The first entry must then hold a single backslash before "CrashDumps".
    sandbox.fail_known_folder(KnownFolder::local_app_data, local);
    EXPECT_EQ(windows_cache_folders().folders.front().native(), local + L"CrashDumps");
}

TEST(FixedFolderLists, SystemTempAsksForElevationAtEveryCall) {
    vek::test::TempDir temp;
    EnvironmentOverride tmp(L"TMP", temp.path().wstring());
    bool elevated = true;
    int asked = 0;
    // Captures by reference, so changing elevated between the two calls changes the next answer,
    // and asked counts the calls of both.
    const ElevationCheck check = [&] {
        ++asked;
        return elevated;
    };
    // The user's temporary folder comes with a trailing backslash, as the system reports it, while
    // the two Windows entries have none. Prefetch is third, the entry that depends on elevation.
    const std::vector<std::wstring> three = {temp.path().wstring() + L"\\", windows() + L"\\Temp",
                                             windows() + L"\\Prefetch"};
    EXPECT_EQ(texts(system_temp_folders(check)), three);
    elevated = false;
    EXPECT_EQ(texts(system_temp_folders(check)), without(three, {3}));
    // One question for each list built: the answer is neither cached between calls nor asked again
    // for each folder.
    EXPECT_EQ(asked, 2);

    // Under Wine the real check answers elevated.
    EXPECT_EQ(texts(system_temp_folders(vek::utils::is_running_as_admin)).size(),
              vek::utils::is_running_as_admin() ? 3u : 2u);
}

TEST(FixedFolderLists, SystemTempRecordsAMissingTemporaryFolderAndGoesOn) {
    // Without TMP and TEMP the system's own lookup would answer the profile.
    EnvironmentOverride tmp(L"TMP", std::nullopt);
    // Both variables have to go, since the system's lookup tries TMP first and then TEMP.
    EnvironmentOverride temp(L"TEMP", std::nullopt);
    // Given the same elevated answer as the direct call below, so that the module and the list
    // function work on the same folders.
    SystemTempModule module([] { return true; });
    const auto list = system_temp_folders([] { return true; });
    EXPECT_EQ(texts(list),
              (std::vector<std::wstring>{windows() + L"\\Temp", windows() + L"\\Prefetch"}));
    // Fatal, because errors[0] is read next. The failed lookup costs one entry and leaves one
    // message, and the two Windows folders are still listed.
    ASSERT_EQ(list.errors.size(), 1u);
    EXPECT_NE(list.errors[0].find("temp_directory_path"), std::string::npos) << list.errors[0];

    ModuleStats s;
    // Assigned inside the macro but declared outside it, so the result can be examined afterwards.
    // A scan deletes nothing, which matters here because no extension filter narrows the walk of
    // the real Windows folders.
    EXPECT_NO_THROW(s = module.scan(ScanOptions{}));
    ASSERT_FALSE(s.errors.empty());
    // Errors from building the list come ahead of those from the walk, so the first one must be
    // the same text.
    EXPECT_EQ(s.errors[0], list.errors[0]);
}

// Files that a clean of the app caches must take, and the user's files beside
// them that it must leave.
struct AppFixture {
    explicit AppFixture(const FolderSandbox &s) {
        // Each file lies below a folder of the expected table (entries 1, 2, 4, 13, 17 and 19),
        // some directly in it and some several levels down, so both the recursion and the removal
        // of emptied folders are exercised.
        caches = {s.local() / L"Spotify\\Storage\\ab\\cd.file",
                  s.local() / L"Spotify\\Data\\x.bnk",
                  s.roaming() / L"discord\\Cache\\Cache_Data\\data_1",
                  s.roaming() / L"Code\\CachedData\\1a2b\\chrome\\js\\index",
                  s.local() / L"npm-cache\\_cacache\\index-v5\\00\\aa",
                  s.profile() / L".cache\\pip\\http\\x"};
        // Neighbours of listed folders, such as "Spotify\prefs" beside "Spotify\Storage". A walk
        // that started one level too high would take them.
        keep = {s.local() / L"Spotify\\prefs", s.roaming() / L"discord\\settings.json",
                s.roaming() / L"discord\\Local Storage\\leveldb\\000003.log",
                s.roaming() / L"Code\\User\\settings.json", s.profile() / L"notes.txt"};
        for (const auto &f : caches)
            write_file(f, 100);
        // The text holds the file's own name, so expect_kept notices a file that was emptied,
        // rewritten or swapped, not just one that is gone.
        for (const auto &f : keep)
            write_text(f, "user data: " + f.filename().string());
    }
    std::vector<std::filesystem::path> caches;
    std::vector<std::filesystem::path> keep;

    void expect_kept() const {
        for (const auto &f : keep)
            EXPECT_EQ(read_text(f), "user data: " + f.filename().string()) << f.string();
    }
};

TEST(AppCacheModule, ScanCountsCleanDeletesAndRemovesEmptiedSubFolders) {
    FolderSandbox sandbox;
    AppFixture fixture(sandbox);
    AppCacheModule module;
    ScanOptions options;
    options.record_items = true;
    options.remove_empty_dirs = false; // forced on by the module

    // The scan has to run before the clean, while the files are still there. It reports six
    // matches and 600 bytes, cleans none, and the loop below confirms that the files remain.
    const auto scan = module.scan(options);
    EXPECT_EQ(scan.matched_count, fixture.caches.size());
    EXPECT_EQ(scan.matched_bytes, 100 * fixture.caches.size());
    EXPECT_EQ(scan.cleaned_count, 0u);
    ASSERT_EQ(scan.items.size(), fixture.caches.size());
    for (const auto &item : scan.items)
        EXPECT_EQ(item.module_name, "Application & Dev Caches");
    for (const auto &f : fixture.caches)
        EXPECT_TRUE(entry_exists(f));

    const auto clean = module.clean(options);
    EXPECT_EQ(clean.cleaned_count, fixture.caches.size());
    EXPECT_EQ(clean.failed, 0u);
    EXPECT_TRUE(clean.errors.empty());
    for (const auto &f : fixture.caches)
        EXPECT_FALSE(entry_exists(f)) << f.string();
    // These folders held nothing but the deleted files. They are gone although the option was
    // passed as false, which shows that the module overrides it.
    EXPECT_FALSE(entry_exists(sandbox.local() / L"Spotify\\Storage\\ab"));
    EXPECT_FALSE(entry_exists(sandbox.roaming() / L"Code\\CachedData\\1a2b"));
    // The listed folders themselves stay, and so does everything beside them.
    EXPECT_TRUE(entry_exists(sandbox.local() / L"Spotify\\Storage"));
    EXPECT_TRUE(entry_exists(sandbox.roaming() / L"Code\\CachedData"));
    EXPECT_TRUE(entry_exists(sandbox.profile() / L".cache"));
    fixture.expect_kept();
}

TEST(AppCacheModule, CancelSetBeforehandTouchesNothing) {
    FolderSandbox sandbox;
    AppFixture fixture(sandbox);
    // The options hold only a pointer to this flag, so it must outlive the clean.
    std::atomic<bool> cancel{true};
    ScanOptions options;
    options.cancel_flag = &cancel;
    options.record_items = true;
    const auto s = AppCacheModule().clean(options);
    // The counters are summed so that one check covers them all. Examined is among them: the flag
    // must be seen before the first entry is looked at, not just before the first deletion.
    EXPECT_EQ(s.examined + s.matched_count + s.cleaned_count + s.failed, 0u);
    EXPECT_TRUE(s.items.empty());
    for (const auto &f : fixture.caches)
        EXPECT_TRUE(entry_exists(f));
}

TEST(WindowsCacheModule, CleansCrashDumpsAndReportsOfBothBases) {
    FolderSandbox sandbox;
    // One file each for entries 1, 3, 4 and 11 of the expected table, so both the local and the
    // program data base are covered.
    const std::vector<std::filesystem::path> caches = {
        sandbox.local() / L"CrashDumps\\app.exe.1234.dmp",
        sandbox.local() / L"Microsoft\\Windows\\WER\\ReportQueue\\AppCrash_x\\Report.wer",
        sandbox.program_data() / L"Microsoft\\Windows\\WER\\ReportArchive\\Kernel_y\\Report.wer",
        sandbox.local() / L"Microsoft\\Windows\\DeliveryOptimization\\Logs\\dosvc.etl"};
    for (const auto &f : caches)
        write_file(f, 10);
    // Sits in the WER folder, which is the parent of listed folders but not listed itself.
    const auto keep = sandbox.local() / L"Microsoft\\Windows\\WER\\settings.ini";
    write_text(keep, "keep");

    ScanOptions options;
    options.record_items = true;
    const auto scan = WindowsCacheModule().scan(options);
    // The module's list also has folders under the Windows directory, so the exact count holds
    // only while those contain no files that match.
    EXPECT_EQ(scan.matched_count, caches.size());
    const auto clean = WindowsCacheModule().clean(options);
    EXPECT_EQ(clean.cleaned_count, caches.size());
    EXPECT_EQ(clean.cleaned_bytes, 10 * caches.size());
    for (const auto &f : caches)
        EXPECT_FALSE(entry_exists(f)) << f.string();
    EXPECT_FALSE(
        entry_exists(sandbox.local() / L"Microsoft\\Windows\\WER\\ReportQueue\\AppCrash_x"));
    // The emptied report folder goes, but the listed folder above it stays.
    EXPECT_TRUE(entry_exists(sandbox.local() / L"Microsoft\\Windows\\WER\\ReportQueue"));
    EXPECT_EQ(read_text(keep), "keep");
}

TEST(FixedFolderModules, NothingInstalledGivesNothing) {
    FolderSandbox sandbox;
    ScanOptions options;
    options.record_items = true;
    // The sandbox starts without any of the listed application folders. Their absence is the
    // normal state of a machine without those programs, so it must yield neither counts nor
    // errors.
    for (auto s : {WindowsCacheModule().scan(options), AppCacheModule().scan(options)}) {
        EXPECT_EQ(s.examined + s.matched_count + s.matched_bytes + s.cleaned_count +
                      s.cleaned_bytes + s.skipped_in_use + s.skipped_access_denied +
                      s.skipped_other + s.failed,
                  0u);
        EXPECT_TRUE(s.errors.empty());
        EXPECT_TRUE(s.items.empty());
    }
}

// Files under C:\windows belong to the prefix: the clean is narrowed to an
// extension only this test's files carry.
TEST(SystemTempModule, WalksBothTempFoldersAndPrefetchOnlyWhenElevated) {
    vek::test::TempDir temp;
    EnvironmentOverride tmp(L"TMP", temp.path().wstring());
    // The process id keeps the files of test programs running at the same time apart in the shared
    // Windows folders.
    const std::wstring tag = L"vek-" + std::to_wstring(GetCurrentProcessId());
    const std::filesystem::path windows_temp = windows() + L"\\Temp\\" + tag;
    const std::filesystem::path prefetch_root = windows() + L"\\Prefetch";
    // Must be read before the files are written, because writing the Prefetch file creates the
    // folder where it is absent.
    const bool had_prefetch = entry_exists(prefetch_root);
    const std::filesystem::path prefetch = prefetch_root / tag;
    const auto user_file = temp / L"sub\\a.vekfix";
    const auto windows_file = windows_temp / L"b.vekfix";
    const auto prefetch_file = prefetch / L"APP.EXE-1234.vekfix";
    for (const auto &f : {user_file, windows_file, prefetch_file})
        write_file(f, 4);
    // Has another extension, so it must survive both cleans and shows that the filter is applied.
    write_file(temp / L"other.txt", 1);

    ScanOptions options;
    options.extensions = {".vekfix"};
    options.record_items = true;
    // The plain run comes first and takes the user's file and the Windows Temp file, leaving the
    // Prefetch file for the elevated run.
    const auto plain = SystemTempModule([] { return false; }).clean(options);
    EXPECT_EQ(plain.cleaned_count, 2u);
    EXPECT_FALSE(entry_exists(user_file));
    EXPECT_FALSE(entry_exists(windows_file));
    EXPECT_FALSE(entry_exists(temp / L"sub"));
    EXPECT_FALSE(entry_exists(windows_temp));
    EXPECT_TRUE(entry_exists(prefetch_file)); // never touched without elevation
    EXPECT_TRUE(entry_exists(temp / L"other.txt"));

    const auto elevated = SystemTempModule([] { return true; }).clean(options);
    // Only the Prefetch file is left by now, hence one and not three.
    EXPECT_EQ(elevated.cleaned_count, 1u);
    ASSERT_EQ(elevated.items.size(), 1u);
    EXPECT_EQ(elevated.items[0].path, prefetch_file);
    EXPECT_EQ(elevated.items[0].module_name, "System & User Temp");
    EXPECT_FALSE(entry_exists(prefetch));
    // Removes the Prefetch folder only if this test brought it into being. RemoveDirectoryW
    // refuses a folder that is not empty, so other contents would not be lost.
    if (!had_prefetch)
        RemoveDirectoryW(prefetch_root.c_str());
}

TEST(SystemTempModule, SameFolderTwiceIsWalkedTwice) {
    // The process's temporary folder set to the Windows one: both entries
    // resolve to it, and a scan counts its files twice.
    const std::wstring windows_temp = windows() + L"\\Temp";
    EnvironmentOverride tmp(L"TMP", windows_temp);
    const std::filesystem::path file =
        windows_temp + L"\\vek-" + std::to_wstring(GetCurrentProcessId()) + L".vekfix";
    write_file(file, 3);
    ScanOptions options;
    options.extensions = {".vekfix"};
    // A scan is used because a clean would delete the file on the first walk and leave nothing for
    // the second to count.
    const auto s = SystemTempModule([] { return false; }).scan(options);
    EXPECT_EQ(s.matched_count, 2u);
    // The one file of 3 bytes is met twice, giving 6. Dropping duplicate folders from the list
    // would change both totals.
    EXPECT_EQ(s.matched_bytes, 6u);
    vek::test::remove_tree(file);
}

// The temporary folder is the module's own, not one the user named: when it
// is a link (a folder that others may write in could be swapped for one),
// nothing behind it is walked, while the Windows folder's Temp still is.
TEST(SystemTempModule, ATemporaryFolderThatIsALinkIsNotWalked) {
    // The link and its target come from a prepared fixture, and shown tells whether the platform
    // presents the link as one. Without that the walk would enter an ordinary folder and the test
    // would mean nothing.
    const auto [link, target, shown] = vek::test::named_folder_link(VEK_LINK_TRAP_DIR, L"module");
    if (!shown)
        GTEST_SKIP() << "no folder link in the fixture: the platform shows none";
    // Written through the target, with an extension that the filter accepts. Only the refusal to
    // walk the link can save it.
    write_text(target / L"behind.vekfix", "kept");
    const std::filesystem::path windows_file =
        windows() + L"\\Temp\\vek-" + std::to_wstring(GetCurrentProcessId()) + L".vekfix";
    write_file(windows_file, 3);
    EnvironmentOverride tmp(L"TMP", link.wstring());
    ScanOptions options;
    options.extensions = {".vekfix"};
    const auto s = SystemTempModule([] { return false; }).clean(options);
    // The single match is the file in the Windows Temp folder. Following the link would make it
    // two.
    EXPECT_EQ(s.matched_count, 1u);
    EXPECT_EQ(s.cleaned_count, 1u);
    EXPECT_FALSE(entry_exists(windows_file));
    EXPECT_EQ(read_text(target / L"behind.vekfix"), "kept");
    // The target belongs to the fixture and outlasts the test, so the file is deleted by hand.
    DeleteFileW(vek::test::long_form(target / L"behind.vekfix").c_str());
}

} // namespace
