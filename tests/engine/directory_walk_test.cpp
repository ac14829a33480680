/*
 * Runs scan_directory over real folder trees and checks both what it reports and what is left on
 * disk. The scan and clean helpers differ only in the flag that allows deletion, so a test can run
 * both on one tree and compare the counts. Most trees live in a TempDir of the test's own, while
 * the link tests share a prepared tree under VEK_LINK_TRAP_DIR and skip themselves where the
 * platform shows no links. Because that tree outlives a run, tests that delete a file from it
 * write the file again first. Files are held open only while the clean runs, so that later checks
 * see the final state.
 */
#include "vek/deletion.hpp"
#include "vek/directory_walk.hpp"
#include "vek/error_text.hpp"

#include "folder_access.hpp"

#include "file_batch.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <chrono>
#include <cwctype>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using vek::test::entry_exists;
using vek::test::long_form;
using vek::test::make_dirs;
using vek::test::set_age;
using vek::test::TempDir;
using vek::test::read_text;
using vek::test::write_file;
using vek::test::write_text;
using vek::utils::ModuleStats;
using vek::utils::scan_directory;
using vek::utils::ScanOptions;
using vek::utils::SkipReason;

const std::string MODULE = "Test Module";

// Tells whether the walk has to put a separator between this root and the first name. The root
// must not be empty, since back() is taken unchecked.
bool needs_slash(const std::wstring &root) {
    return root.back() != L'\\' && root.back() != L'/';
}

// Passing false makes this a dry run: matches are counted and listed, and the tree stays as it is.
ModuleStats scan(const std::filesystem::path &root, const ScanOptions &options = {}) {
    return scan_directory(root, options, false, MODULE);
}
// Passing true really deletes whatever matches, and with default options that is every file below
// the root, so callers must point it at a tree they own.
ModuleStats clean(const std::filesystem::path &root, const ScanOptions &options = {}) {
    return scan_directory(root, options, true, MODULE);
}

// What a walk that never started must return. The error list has to be empty as well: a root that
// cannot be walked is not reported as a failure.
void expect_empty(const ModuleStats &s) {
    EXPECT_EQ(s.examined, 0u);
    EXPECT_EQ(s.matched_count, 0u);
    EXPECT_EQ(s.matched_bytes, 0u);
    EXPECT_EQ(s.cleaned_count, 0u);
    EXPECT_EQ(s.failed, 0u);
    EXPECT_TRUE(s.errors.empty());
    EXPECT_TRUE(s.items.empty());
}

// Each failed deletion falls into exactly one of the three skip classes, so their sum must give
// the total.
void expect_consistent(const ModuleStats &s) {
    EXPECT_EQ(s.failed, s.skipped_in_use + s.skipped_access_denied + s.skipped_other);
}

TEST(DirectoryWalk, RootThatIsMissingAFileOrUnlistable) {
    TempDir dir;
    write_file(dir / L"file.tmp", 10);
    expect_empty(scan(dir / L"missing"));
    expect_empty(clean(dir / L"missing" / L"deeper"));
    // A file given as the root is neither walked nor taken as a match itself, so the clean below
    // must leave it in place.
    expect_empty(scan(dir / L"file.tmp"));
    expect_empty(clean(dir / L"file.tmp"));
    EXPECT_TRUE(entry_exists(dir / L"file.tmp"));
    expect_empty(scan(L""));
}

TEST(DirectoryWalk, ScanCountsAndListsButDeletesNothing) {
    TempDir dir;
    write_file(dir / L"a.tmp", 100);
    write_file(dir / L"sub" / L"b.log", 20);
    make_dirs(dir / L"empty");
    ScanOptions options;
    options.record_items = true;
    // Set although this is a scan: the folder named empty must still be there afterwards, since
    // removing folders belongs to a clean only.
    options.remove_empty_dirs = true;
    auto s = scan(dir.path(), options);
    EXPECT_EQ(s.examined, 4u); // a.tmp, sub, sub\b.log, empty
    EXPECT_EQ(s.matched_count, 2u);
    // 100 bytes of a.tmp and 20 of sub\b.log; folders are examined but add neither matches nor
    // bytes.
    EXPECT_EQ(s.matched_bytes, 120u);
    EXPECT_EQ(s.cleaned_count + s.cleaned_bytes + s.failed + s.skipped_in_use +
                  s.skipped_access_denied + s.skipped_other,
              0u);
    ASSERT_EQ(s.items.size(), 2u);
    for (const auto &item : s.items) {
        EXPECT_EQ(item.module_name, MODULE);
        EXPECT_FALSE(item.cleaned);
        EXPECT_EQ(item.reason, SkipReason::none);
        EXPECT_TRUE(item.error.empty());
        EXPECT_EQ(item.path.parent_path().filename() == L"sub" ? item.size : 100u, item.size);
    }
    EXPECT_TRUE(entry_exists(dir / L"a.tmp"));
    EXPECT_TRUE(entry_exists(dir / L"empty"));
}

TEST(DirectoryWalk, ItemPathIsTheRootAsGivenFollowedByTheNames) {
    TempDir dir;
    write_file(dir / L"sub" / L"x.tmp", 3);
    std::wstring root = dir.path().native();
    // The root is rewritten with forward slashes and a trailing one. The item must keep that text
    // as it is, with no second separator after it, while the names below it are joined with
    // backslashes.
    for (auto &c : root)
        if (c == L'\\')
            c = L'/';
    root += L"/";
    ScanOptions options;
    options.record_items = true;
    auto s = scan(root, options);
    ASSERT_EQ(s.items.size(), 1u);
    EXPECT_EQ(s.items[0].path.native(), root + L"sub\\x.tmp");
}

// Beside the root and inside it are names alike but for trailing dots and
// blanks, each holding a file of the same name: the files of the root are
// told from those by identity, cleaned, and the others kept.
TEST(DirectoryWalk, FilesBesideTwinsHoldingTheSameNamesAreCleanedAlone) {
    TempDir dir;
    // Three folders that the usual path rules would all turn into D. Each holds an x.bak with
    // other contents, so a walk or deletion landing in the wrong folder shows up in the text read
    // back.
    const std::vector<std::wstring> twins = {L"D.", L"D ", L"D.."};
    for (const auto &twin : twins)
        write_text(dir / twin / L"x.bak", "twin");
    write_text(dir / L"D" / L"x.bak", "junk");
    write_text(dir / L"D" / L"y.bak", "junk");
    // As listed, this name does not end in .bak, so the filter passes it over. It also checks that
    // deleting y.bak does not take its dotted neighbour.
    write_text(dir / L"D" / L"y.bak.", "twin");
    ScanOptions options;
    options.extensions = {".bak"};
    auto s = clean(dir / L"D", options);
    EXPECT_EQ(s.cleaned_count, 2u);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    EXPECT_FALSE(entry_exists(dir / L"D" / L"x.bak"));
    EXPECT_FALSE(entry_exists(dir / L"D" / L"y.bak"));
    EXPECT_EQ(read_text(dir / L"D" / L"y.bak."), "twin");
    for (const auto &twin : twins)
        EXPECT_EQ(read_text(dir / twin / L"x.bak"), "twin") << std::filesystem::path(twin);
}

// The Win32 path rules drop trailing dots and blanks from a name, so a path
// built from "odd." names its sibling "odd". The walk keeps every name as it
// was listed, and so does a root given with such a name.
TEST(DirectoryWalk, NamesEndingInDotsOrBlanksAreNeverTheirSiblings) {
    TempDir dir;
    // The siblings exist in two places: as files inside the root, and as folders beside it for the
    // part where the odd names are themselves given as roots.
    for (const wchar_t *name : {L"odd", L"x"}) {
        write_text(dir / L"root" / name, "sibling");
        write_text(dir / name / L"keep.bak", "sibling");
    }
    const std::vector<std::wstring> suffixed = {L"odd.", L"odd ", L"x.."};
    for (const auto &name : suffixed) {
        write_text(dir / L"root" / name, "junk");
        write_text(dir / name / L"junk.bak", "junk");
    }
    ScanOptions options;
    options.record_items = true;
    // Only the suffixed names are listed, so odd and x could match only if the trailing dots or
    // blanks were lost on the way to the filter.
    options.file_names = {"odd.", "odd ", "x.."};
    auto s = clean(dir / L"root", options);
    EXPECT_EQ(s.cleaned_count, 3u);
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    std::set<std::wstring> cleaned;
    for (const auto &item : s.items)
        cleaned.insert(item.path.filename().native());
    // The count of three together with this set shows that each suffixed name was cleaned once and
    // reported with its suffix intact.
    EXPECT_EQ(cleaned, std::set<std::wstring>(suffixed.begin(), suffixed.end()));
    for (const auto &name : suffixed) {
        EXPECT_FALSE(entry_exists(dir / L"root" / name)) << std::filesystem::path(name);
        // A root with such a name is walked as itself.
        ScanOptions any;
        any.record_items = true;
        // No name filter is set here, so a walk that strayed into the sibling folder would take
        // keep.bak and the item check below would see the wrong path.
        auto r = clean(dir / name, any);
        ASSERT_EQ(r.items.size(), 1u) << std::filesystem::path(name);
        EXPECT_EQ(r.items[0].path, dir / name / L"junk.bak");
        EXPECT_TRUE(r.items[0].cleaned);
        // try_delete on the name itself takes that folder, never the sibling.
        std::string text;
        // The clean above emptied the folder but left it standing, because removing empty folders
        // was not asked for.
        EXPECT_TRUE(vek::utils::try_delete(dir / name, text)) << text;
        EXPECT_FALSE(entry_exists(dir / name));
    }
    for (const wchar_t *name : {L"odd", L"x"}) {
        EXPECT_EQ(read_text(dir / L"root" / name), "sibling");
        EXPECT_EQ(read_text(dir / name / L"keep.bak"), "sibling");
    }
}

// The name the filters see comes from the listing, whatever separators the
// root was written with.
TEST(DirectoryWalk, RootWrittenWithEitherSlashGivesTheSameCountsAndItems) {
    TempDir dir;
    write_file(dir / L"a.bak", 3);
    write_file(dir / L"sub" / L"b.bak", 4);
    write_file(dir / L"sub" / L"c.txt", 5);
    std::wstring back = dir.path().native(), forward = back;
    std::replace(forward.begin(), forward.end(), L'\\', L'/');
    ScanOptions options;
    options.record_items = true;
    options.extensions = {".bak"};
    for (const std::wstring &root : {back, back + L"\\", forward, forward + L"/"}) {
        SCOPED_TRACE(::testing::PrintToString(std::filesystem::path(root).string()));
        auto s = scan(root, options);
        // a.bak, sub, sub\b.bak and sub\c.txt. The text file is examined but fails the filter,
        // which leaves 3 + 4 = 7 bytes matched.
        EXPECT_EQ(s.examined, 4u);
        EXPECT_EQ(s.matched_count, 2u);
        EXPECT_EQ(s.matched_bytes, 7u);
        std::set<std::wstring> items;
        for (const auto &item : s.items) {
            std::wstring path = item.path.native();
            ASSERT_EQ(path.substr(0, root.size()), root); // the root as it was written
            // Where the root was written without a closing separator the walk added one, so one
            // more character is cut off to reach the relative name.
            items.insert(path.substr(root.size() + (needs_slash(root) ? 1 : 0)));
        }
        EXPECT_EQ(items, (std::set<std::wstring>{L"a.bak", L"sub\\b.bak"}));
    }
}

TEST(DirectoryWalk, CancelSetBeforeTheCall) {
    TempDir dir;
    write_file(dir / L"sub" / L"a.tmp");
    // The options hold only a pointer to the flag, so the flag must outlive the call.
    std::atomic<bool> cancel{true};
    ScanOptions options;
    options.cancel_flag = &cancel;
    options.remove_empty_dirs = true;
    // With the flag already set nothing may happen, not even counting: sub would otherwise appear
    // in the examined total.
    expect_empty(clean(dir.path(), options));
    EXPECT_TRUE(entry_exists(dir / L"sub" / L"a.tmp"));
}

TEST(DirectoryWalk, CancelFromAnotherThreadKeepsPartialCountsAndSkipsFolderRemoval) {
    TempDir dir;
    constexpr int FOLDERS = 400, FILES = 5;
    // 400 folders of 5 files make 2000 files and 2400 entries, enough for the clean to be still at
    // work when the cancel arrives.
    for (int f = 0; f < FOLDERS; ++f)
        for (int i = 0; i < FILES; ++i)
            write_file(dir / std::to_wstring(f) / (std::to_wstring(i) + L".tmp"));
    std::atomic<bool> cancel{false};
    // Watches the disk rather than the walk's counters, which are returned only at the end. It
    // starts before the clean and runs beside it.
    std::thread watcher([&] {
        // Cancel once a few folders have been emptied.
        int emptied = 0;
        std::vector<bool> seen(FOLDERS, false);
        // Without a time limit, a clean that deletes nothing would leave this thread looping and
        // the join below waiting forever.
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        while (emptied < 5 && std::chrono::steady_clock::now() < give_up) {
            for (int f = 0; f < FOLDERS && emptied < 5; ++f) {
                // The += binds last, so the suffix goes onto the whole path, as in 0\4.tmp. A
                // missing last file is taken as the sign that the walk has reached that folder,
                // and seen keeps a folder from being counted twice.
                if (!seen[f] && !entry_exists(dir / std::to_wstring(f) /
                                                  std::to_wstring(FILES - 1) += L".tmp")) {
                    seen[f] = true;
                    ++emptied;
                }
            }
        }
        // Also reached when the time runs out, so the flag is set in either case.
        cancel = true;
    });
    ScanOptions options;
    options.cancel_flag = &cancel;
    options.remove_empty_dirs = true;
    auto s = clean(dir.path(), options);
    // The thread refers to the flag, the folder and other locals by reference, so it must end
    // before any of them is destroyed.
    watcher.join();

    EXPECT_GT(s.cleaned_count, 0u);
    EXPECT_LT(s.cleaned_count, std::uint64_t(FOLDERS * FILES));
    // A cancel does not leave a file counted as matched but never tried: here every match was also
    // deleted.
    EXPECT_EQ(s.matched_count, s.cleaned_count);
    // Stopping early has to show in the examined count too, which would reach 2400 in a full walk.
    EXPECT_LT(s.examined, std::uint64_t(FOLDERS * (FILES + 1)));
    int folders_left = 0, empty_folders_left = 0;
    for (int f = 0; f < FOLDERS; ++f) {
        if (!entry_exists(dir / std::to_wstring(f)))
            continue;
        ++folders_left;
        bool any = false;
        for (int i = 0; i < FILES; ++i)
            any = any || entry_exists(dir / std::to_wstring(f) / (std::to_wstring(i) + L".tmp"));
        empty_folders_left += any ? 0 : 1;
    }
    EXPECT_EQ(folders_left, FOLDERS); // no empty-folder pass after a cancel
    // At least one folder stands empty, so the check above means something: the empty-folder pass
    // had work to do and did not run.
    EXPECT_GE(empty_folders_left, 1);
}

// Windows folder names ignore letter case, and so do the exclusions; a match
// may lie in the root's own part or run across several names.
TEST(DirectoryWalk, ExclusionsIgnoreLetterCaseAndSeeTheWholePath) {
    TempDir dir;
    const std::wstring files[] = {
        L"node_modules\\pkg\\a.tmp", L"web\\Node_Modules\\b.tmp", L"NODE_MODULES.bak",
        L"keep\\c.tmp",               L"System32\\drivers\\x.tmp",  L"plain.tmp",
    };
    for (const auto &f : files)
        write_file(dir / f);
    // Builds the expected set from what an exclusion should hide, so a new entry in files is
    // expected to match in every case that does not name it.
    auto all_but = [&](std::set<std::wstring> left_out) {
        std::set<std::wstring> out;
        for (const auto &f : files)
            if (!left_out.count(f))
                out.insert(f);
        return out;
    };
    // An exclusion is a piece of the path and not a whole name: S\PKG\A is found in
    // node_modules\pkg\a.tmp although it starts in one name and ends in another.
    struct Case {
        std::vector<std::string> exclusions;
        std::set<std::wstring> matched;
    };
    const Case cases[] = {
        {{}, all_but({})},
        {{"node_modules"},
         all_but({L"node_modules\\pkg\\a.tmp", L"web\\Node_Modules\\b.tmp", L"NODE_MODULES.bak"})},
        {{"SYSTEM32"}, all_but({L"System32\\drivers\\x.tmp"})},
        {{".GIT", "KEEP\\C"}, all_but({L"keep\\c.tmp"})},
        {{"S\\PKG\\A"}, all_but({L"node_modules\\pkg\\a.tmp"})},
        {{"unrelated", ""}, {}},
    };
    // With its closing backslash the length of this string is exactly what precedes the relative
    // part of each item path.
    const std::wstring root = dir.path().native() + L"\\";
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.exclusions));
        ScanOptions options;
        options.exclude_substrings = c.exclusions;
        options.record_items = true;
        auto s = scan(dir.path(), options);
        EXPECT_EQ(s.examined, 13u); // six files, seven folders: excluded ones count too
        std::set<std::wstring> matched;
        for (const auto &item : s.items)
            matched.insert(item.path.native().substr(root.size()));
        EXPECT_EQ(matched, c.matched);
    }

    // Under a root whose own path holds the exclusion, nothing matches.
    ScanOptions options;
    options.exclude_substrings = {"system32"};
    auto under = scan(dir / L"System32", options);
    // drivers and x.tmp are still visited and counted; the exclusion only keeps the file from
    // matching.
    EXPECT_EQ(under.examined, 2u);
    EXPECT_EQ(under.matched_count, 0u);

    // A clean leaves what is excluded.
    options.exclude_substrings = {"Node_modules"};
    options.remove_empty_dirs = true;
    auto cleaned = clean(dir.path(), options);
    // Of the six files three carry the excluded text, so keep\c.tmp, System32\drivers\x.tmp and
    // plain.tmp are the ones that go.
    EXPECT_EQ(cleaned.cleaned_count, 3u);
    EXPECT_TRUE(entry_exists(dir / L"node_modules\\pkg\\a.tmp"));
    EXPECT_TRUE(entry_exists(dir / L"web\\Node_Modules\\b.tmp"));
    // This one is a file and not a folder: the text is looked for anywhere in the path, so it is
    // excluded as well.
    EXPECT_TRUE(entry_exists(dir / L"NODE_MODULES.bak"));
    // Its only file was cleaned, so the folder became empty and was removed, while folders that
    // hold excluded files stay.
    EXPECT_FALSE(entry_exists(dir / L"keep"));
    EXPECT_FALSE(entry_exists(dir / L"plain.tmp"));
}

TEST(DirectoryWalk, NameFiltersCombine) {
    TempDir dir;
    for (auto name : {L"a.TMP", L"b.bak", L"Thumbs.db", L"c.txt", L".tmp"})
        write_file(dir / name);
    // With no filter every file matches. Given both lists, a file passes if either one accepts it:
    // a.TMP, b.bak and Thumbs.db make 3. Letter case is ignored, and the file named just .tmp
    // counts as having no extension, so .tmp alone gives 1.
    struct Case {
        std::vector<std::string> extensions, names;
        std::uint64_t matched;
    } cases[] = {
        {{}, {}, 5},
        {{".tmp"}, {}, 1},
        {{}, {"thumbs.db"}, 1},
        {{".tmp", ".bak"}, {"thumbs.db"}, 3},
    };
    for (const auto &c : cases) {
        ScanOptions options;
        options.extensions = c.extensions;
        options.file_names = c.names;
        EXPECT_EQ(scan(dir.path(), options).matched_count, c.matched);
    }
}

TEST(DirectoryWalk, AgeTest) {
    TempDir dir;
    // The limit is inclusive: an age of exactly 24 hours passes. fresh.tmp is one minute short of
    // it, so the files must be set up and scanned within that minute. A file dated in the future
    // counts as too young.
    struct Case {
        const wchar_t *name;
        std::chrono::seconds age;
        bool passes_24h;
    } cases[] = {
        {L"fresh.tmp", 23h + 59min, false},
        {L"day.tmp", 24h, true},
        {L"day_and_more.tmp", 24h + 59min, true},
        {L"future.tmp", -2h, false},
        {L"old.tmp", 24h * 400, true},
    };
    for (const auto &c : cases) {
        write_file(dir / c.name);
        set_age(dir / c.name, c.age);
    }
    ScanOptions options;
    options.record_items = true;
    options.min_age_hours = 24;
    auto s = scan(dir.path(), options);
    std::set<std::wstring> matched;
    for (const auto &item : s.items)
        matched.insert(item.path.filename().native());
    for (const auto &c : cases)
        EXPECT_EQ(matched.count(c.name) == 1, c.passes_24h) << std::filesystem::path(c.name);

    options.min_age_hours = 0;
    // A limit of zero switches the age test off, so even the file dated in the future matches.
    EXPECT_EQ(scan(dir.path(), options).matched_count, 5u);
    // This is 2 to the power of 31, one more than a signed 32-bit number holds. Squeezed into such
    // a number it would turn negative and let every file through.
    options.min_age_hours = 2147483648u; // no age reaches it
    EXPECT_EQ(scan(dir.path(), options).matched_count, 0u);
}

TEST(DirectoryWalk, RecordsAtMostTenThousandItems) {
    TempDir dir;
    // One file more than can be recorded, so the list stops at its limit while the match count
    // goes on to 10001.
    vek::test::make_file_tree(dir.path(), 10001);
    ScanOptions options;
    options.record_items = true;
    auto s = scan(dir.path(), options);
    EXPECT_EQ(s.matched_count, 10001u);
    EXPECT_EQ(s.items.size(), vek::utils::MAX_RECORDED_ITEMS);
    options.record_items = false;
    EXPECT_TRUE(scan(dir.path(), options).items.empty());
}

TEST(DirectoryWalk, FileInUseIsCountedDescribedAndKept) {
    TempDir dir;
    write_file(dir / L"gone.tmp", 7);
    write_file(dir / L"busy.tmp", 5);
    ScanOptions options;
    options.record_items = true;
    // The lambda confines the open handle to the clean: it is closed before the checks run and
    // before the temporary folder has to be removed.
    auto s = [&] {
        const vek::test::HeldFile held(dir / L"busy.tmp");
        return clean(dir.path(), options);
    }();

    EXPECT_EQ(s.matched_count, 2u);
    EXPECT_EQ(s.cleaned_count, 1u);
    // Only gone.tmp with its 7 bytes counts as freed; the 5 bytes of the busy file stay in the
    // matched total alone.
    EXPECT_EQ(s.cleaned_bytes, 7u);
    EXPECT_EQ(s.failed, 1u);
    EXPECT_EQ(s.skipped_in_use, 1u);
    expect_consistent(s);
    EXPECT_EQ(s.cleaned_count + s.failed, s.matched_count);
    const std::string message = vek::utils::system_error_text(ERROR_SHARING_VIOLATION);
    ASSERT_EQ(s.errors.size(), 1u);
    // An error line is the item's path, a colon with a blank, and the system's text. The recorded
    // item carries the same text without the path.
    EXPECT_EQ(s.errors[0], (dir / L"busy.tmp").string() + ": " + message);
    ASSERT_EQ(s.items.size(), 2u);
    for (const auto &item : s.items) {
        const bool busy = item.path.filename() == L"busy.tmp";
        EXPECT_EQ(item.cleaned, !busy);
        EXPECT_EQ(item.reason, busy ? SkipReason::in_use : SkipReason::none);
        EXPECT_EQ(item.error, busy ? message : "");
    }
    EXPECT_TRUE(entry_exists(dir / L"busy.tmp"));
}

TEST(DirectoryWalk, ProtectedFilesAreDeleted) {
    TempDir dir;
    write_file(dir / L"ro.tmp");
    SetFileAttributesW(long_form(dir / L"ro.tmp").c_str(),
                       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // Windows refuses to delete a read-only file by an ordinary delete call, so the count of one
    // shows that the walk deals with the attribute itself.
    auto s = clean(dir.path());
    EXPECT_EQ(s.cleaned_count, 1u);
    EXPECT_FALSE(entry_exists(dir / L"ro.tmp"));
}

// A hard link shares its attributes with the file's other names: removing
// the name inside the root must leave the protection of the name outside it.
TEST(DirectoryWalk, HardLinkGoesAndTheFileOutsideKeepsItsProtection) {
    TempDir dir;
    const auto outside = dir / L"outside" / L"kept.txt";
    write_text(outside, "kept");
    const DWORD protection = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_TRUE(SetFileAttributesW(long_form(outside).c_str(), protection));
    make_dirs(dir / L"root");
    // Two links to one file, because there are two ways to delete: walked.tmp goes through the
    // walk and forced.tmp through try_delete. Both must spare the attributes they share with the
    // outside name.
    for (const wchar_t *name : {L"walked.tmp", L"forced.tmp"})
        ASSERT_TRUE(CreateHardLinkW(long_form(dir / L"root" / name).c_str(),
                                    long_form(outside).c_str(), nullptr));
    ScanOptions only_walked;
    // Restricts the clean to the first link, so that the second is still there for try_delete.
    only_walked.file_names = {"walked.tmp"};
    EXPECT_EQ(clean(dir / L"root", only_walked).cleaned_count, 1u);
    std::string text;
    EXPECT_TRUE(vek::utils::try_delete(dir / L"root" / L"forced.tmp", text)) << text;
    EXPECT_TRUE(vek::test::list_names(dir / L"root").empty());
    EXPECT_EQ(GetFileAttributesW(long_form(outside).c_str()) & protection,
              protection);
    EXPECT_EQ(read_text(outside), "kept");
}

TEST(DirectoryWalk, EmptiedFolderChainIsRemovedButNeverTheRoot) {
    TempDir dir;
    write_file(dir / L"one" / L"two" / L"three" / L"a.tmp");
    write_file(dir / L"one" / L"two" / L"three" / L"b.tmp");
    make_dirs(dir / L"already_empty");
    ScanOptions options;
    options.remove_empty_dirs = true;
    auto s = clean(dir.path(), options);
    // The count covers files only. The four folders removed as well, three in the chain and
    // already_empty, do not add to it.
    EXPECT_EQ(s.cleaned_count, 2u);
    EXPECT_FALSE(entry_exists(dir / L"one"));
    EXPECT_FALSE(entry_exists(dir / L"already_empty"));
    EXPECT_TRUE(entry_exists(dir.path()));

    // Without the flag, emptied folders stay.
    write_file(dir / L"x" / L"y.tmp");
    // A fresh folder is needed here, since the first clean left nothing below the root.
    clean(dir.path());
    EXPECT_TRUE(entry_exists(dir / L"x"));
}

TEST(DirectoryWalk, AFileThatStaysKeepsItsFolders) {
    TempDir dir;
    write_file(dir / L"one" / L"two" / L"three" / L"a.tmp");
    write_file(dir / L"one" / L"two" / L"held.tmp");
    ScanOptions options;
    options.remove_empty_dirs = true;
    auto s = [&] {
        const vek::test::HeldFile held(dir / L"one" / L"two" / L"held.tmp");
        return clean(dir.path(), options);
    }();
    EXPECT_EQ(s.failed, 1u);
    // Removal goes from the deepest folder upwards and stops where something remains: three is
    // empty and goes, while two holds the busy file and stays, and so does one above it.
    EXPECT_FALSE(entry_exists(dir / L"one" / L"two" / L"three"));
    EXPECT_TRUE(entry_exists(dir / L"one" / L"two" / L"held.tmp"));
}

TEST(DirectoryWalk, NamesInAnyScript) {
    TempDir dir;
    // The last name starts with a character beyond the 16-bit range, which takes two wchar_t units
    // on Windows, so splitting the pair anywhere would spoil the name.
    const std::wstring names[] = {L"Thư mục tạm", L"ファイル", L"\U0001F9F9 emoji"};
    for (const auto &n : names)
        write_file(dir / n / (n + L".tmp"), 4);
    ScanOptions options;
    options.extensions = {".tmp"};
    options.record_items = true;
    options.remove_empty_dirs = true;
    auto s = scan(dir.path(), options);
    EXPECT_EQ(s.matched_count, 3u);
    EXPECT_TRUE(s.errors.empty());
    // Filters are given as narrow strings while the names listed are wide, so this only works if
    // the conversion between the two keeps the text whole.
    options.exclude_substrings = {"ファイル"};
    auto c = clean(dir.path(), options);
    EXPECT_EQ(c.cleaned_count, 2u);
    // The excluded file is still in its folder, which therefore survives the removal of empty
    // folders; the other two folders go.
    EXPECT_TRUE(entry_exists(dir / names[1] / (names[1] + L".tmp")));
    EXPECT_FALSE(entry_exists(dir / names[0]));
    EXPECT_FALSE(entry_exists(dir / names[2]));
}

TEST(DirectoryWalk, PathsLongerThan260Characters) {
    TempDir dir;
    std::filesystem::path deep = dir.path();
    // Each turn adds a separator and 40 letters. Single names stay short enough for the file
    // system, so only the total length passes the classic limit.
    while (deep.native().size() < 320)
        deep /= std::wstring(40, L'd');
    write_file(deep / L"deep.tmp", 9);
    ASSERT_GT((deep / L"deep.tmp").native().size(), 300u);
    ScanOptions options;
    options.record_items = true;
    options.extensions = {".tmp"};
    options.remove_empty_dirs = true;
    auto s = scan(dir.path(), options);
    ASSERT_EQ(s.matched_count, 1u);
    EXPECT_EQ(s.items[0].path, deep / L"deep.tmp");
    EXPECT_EQ(s.items[0].size, 9u);
    auto c = clean(dir.path(), options);
    EXPECT_EQ(c.cleaned_count, 1u);
    EXPECT_TRUE(c.errors.empty());
    EXPECT_FALSE(entry_exists(deep / L"deep.tmp"));
    // The whole chain has to go, which means that the removal of emptied folders copes with long
    // paths as well as the file deletion does.
    EXPECT_FALSE(entry_exists(dir / std::wstring(40, L'd')));
}

// Deep folders are listed in small batches; their entries, and the chain of
// emptied folders, are handled like any others.
TEST(DirectoryWalk, DeepChainOfFolders) {
    TempDir dir;
    std::filesystem::path deep = dir.path();
    std::vector<std::filesystem::path> files;
    // One file goes into every tenth folder, at depths 9, 19 and so on up to 119, which makes 12.
    // With the 40 added below there are 52 files, and 52 + 120 = 172 entries to examine.
    for (int depth = 0; depth < 120; ++depth) {
        deep /= L"d";
        if (depth % 10 == 9)
            files.push_back(deep / (L"f" + std::to_wstring(depth) + L".tmp"));
    }
    for (int i = 0; i < 40; ++i) // more than one small batch in the deepest folder
        files.push_back(deep / (L"many" + std::wstring(60, L'x') + std::to_wstring(i) + L".tmp"));
    for (const auto &file : files)
        write_file(file);
    ScanOptions options;
    options.remove_empty_dirs = true;
    options.record_items = true;
    auto s = scan(dir.path(), options);
    EXPECT_EQ(s.matched_count, files.size());
    EXPECT_EQ(s.examined, files.size() + 120);
    EXPECT_EQ(std::count_if(s.items.begin(), s.items.end(),
                            [&](const auto &item) { return item.path.parent_path() == deep; }),
              41); // the 40 and f119.tmp
    auto c = clean(dir.path(), options);
    EXPECT_EQ(c.cleaned_count, files.size());
    EXPECT_TRUE(c.errors.empty()) << c.errors.front();
    // The top folder can go only after the 119 below it, so this one check covers the removal of
    // the whole chain.
    EXPECT_FALSE(entry_exists(dir / L"d"));
}

TEST(DirectoryWalk, UnpairedSurrogateNameBecomesAnErrorLine) {
    TempDir dir;
    // 0xD800 is the first half of a surrogate pair. With no second half after it, the name has no
    // valid UTF-8 form.
    const std::wstring bad = std::wstring(L"bad") + wchar_t(0xD800) + L".tmp";
    HANDLE h = CreateFileW(long_form(dir / bad).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "the file system refuses a name with an unpaired surrogate";
    CloseHandle(h);
    // Creating the file may succeed with the name altered, so the name is read back from a listing
    // before the test relies on it.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(long_form(dir / L"bad*").c_str(), &data);
    const bool kept = find != INVALID_HANDLE_VALUE && std::wstring(data.cFileName) == bad;
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    if (!kept)
        GTEST_SKIP() << "the file system does not keep the unpaired surrogate in the name";
    write_file(dir / L"good.tmp");
    auto s = clean(dir.path());
    EXPECT_EQ(s.examined, 2u);
    // The bad name is examined and reported but neither cleaned nor allowed to end the walk:
    // good.tmp is still deleted.
    EXPECT_EQ(s.cleaned_count, 1u);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find("UTF-8"), std::string::npos) << s.errors[0];
}

TEST(DirectoryWalk, UnixSymbolicLinksAreNeverFollowed) {
    const std::filesystem::path trap = VEK_LINK_TRAP_DIR;
    const DWORD link = GetFileAttributesW(long_form(trap / L"walk" / L"dir_link").c_str());
    if (link == INVALID_FILE_ATTRIBUTES || !(link & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "no folder link in the fixture: the platform shows none";
    // The clean eats the junk file: put it back, so that a repeated run (ctest
    // --repeat, or a rerun without the fixture) finds the trap as built.
    write_file(trap / L"walk" / L"sub" / L"junk.tmp", 5);
    ScanOptions options;
    options.remove_empty_dirs = true;
    options.record_items = true;
    auto s = clean(trap / L"walk", options);
    // sub, sub\junk.tmp and sub\file_link.tmp: Wine lists a link to a file as
    // a plain file, so only the check at its deletion can tell; the folder
    // links count nowhere.
    EXPECT_EQ(s.examined, 3u);
    // junk.tmp and file_link.tmp both match. The first is deleted and the second refused at its
    // deletion, which gives one cleaned and one failed under the class other.
    EXPECT_EQ(s.matched_count, 2u);
    EXPECT_EQ(s.cleaned_count, 1u);
    EXPECT_EQ(s.skipped_other, 1u);
    EXPECT_EQ(s.failed, 1u);
    const std::string left_alone = vek::utils::Win32Result::entry_changed().text();
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0], (trap / L"walk" / L"sub" / L"file_link.tmp").string() + ": " + left_alone);
    EXPECT_FALSE(entry_exists(trap / L"walk" / L"sub" / L"junk.tmp"));
    EXPECT_TRUE(entry_exists(trap / L"walk" / L"dir_link"));
    EXPECT_TRUE(entry_exists(trap / L"walk" / L"sub" / L"file_link.tmp"));
    // The folder links lead to this outside tree, so its files being intact shows that nothing was
    // deleted through them.
    EXPECT_EQ(vek::test::read_text(trap / L"outside" / L"keep.tmp"), "keep\n");
    EXPECT_EQ(vek::test::read_text(trap / L"outside" / L"inner" / L"keep.tmp"), "keep\n");
    // The folder holding a link is not empty, so it stays.
    EXPECT_TRUE(entry_exists(trap / L"walk" / L"sub"));
}

// Wine opens a Unix link to a folder as its target whatever the flags: a root
// that is such a link, as a picked folder can be, is not walked either.
TEST(DirectoryWalk, AUnixSymbolicLinkAsTheRootIsNotFollowed) {
    const std::filesystem::path trap = VEK_LINK_TRAP_DIR;
    const std::filesystem::path link = trap / L"walk" / L"dir_link";
    if (!vek::test::is_shown_as_link(link))
        GTEST_SKIP() << "no folder link in the fixture: the platform shows none";
    const std::wstring plain = link.native();
    // The same link in three spellings: as it is, with a closing backslash, and with the prefix
    // that turns off Win32 path parsing. None of them may get the walk inside.
    for (const std::wstring &root : {plain, plain + L"\\", std::wstring(L"\\\\?\\") + plain}) {
        SCOPED_TRACE(::testing::PrintToString(std::filesystem::path(root).string()));
        ScanOptions options;
        options.record_items = true;
        auto s = clean(root, options);
        // Zero also rules out a walk that enters the target and merely fails to delete there.
        EXPECT_EQ(s.examined, 0u);
        EXPECT_TRUE(s.items.empty());
    }
    EXPECT_EQ(read_text(trap / L"outside" / L"keep.tmp"), "keep\n");
    EXPECT_EQ(read_text(trap / L"outside" / L"inner" / L"keep.tmp"), "keep\n");
}

// Unix keeps two folders whose names differ only in letter case apart; the
// link's target then has a name that, case aside, is the entry's own.
TEST(DirectoryWalk, ALinkIntoAFolderNamedAlikeIsStillALink) {
    // The link in Root points to the file of the same name in root. A check that compares the two
    // paths without regard to case would take them for one and delete the link as a plain file.
    const std::filesystem::path twin = std::filesystem::path(VEK_LINK_TRAP_DIR) / L"twin";
    const auto link = twin / L"Root" / L"thesis.bak";
    if (!entry_exists(link))
        GTEST_SKIP() << "no Unix link in the fixture: the platform makes none";
    const std::string left_alone = vek::utils::Win32Result::entry_changed().text();
    auto s = clean(twin / L"Root");
    EXPECT_EQ(s.matched_count, 1u);
    EXPECT_EQ(s.cleaned_count, 0u);
    EXPECT_EQ(s.skipped_other, 1u);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0], link.string() + ": " + left_alone);
    std::string text;
    // The single-path deletion must reach the same verdict as the walk, with the same text.
    EXPECT_FALSE(vek::utils::try_delete(link, text));
    EXPECT_EQ(text, left_alone);
    EXPECT_EQ(read_text(twin / L"root" / L"thesis.bak"), "keep\n");
}

// The clean deletes a file, then meets a link to it that it had listed: Wine
// then finds the name and nothing behind it. The link stays, so it is a
// failure, never a file cleaned.
TEST(DirectoryWalk, ALinkWhoseTargetTheCleanDeletedIsAFailure) {
    const std::filesystem::path gone = std::filesystem::path(VEK_LINK_TRAP_DIR) / L"gone";
    // The clean below deletes this file each time, so it has to be written anew before the links
    // to it are looked at.
    write_text(gone / L"m.bak", "junk\n");
    if (!entry_exists(gone / L"a.bak") || !entry_exists(gone / L"z.bak"))
        GTEST_SKIP() << "no Unix link in the fixture: the platform makes none";
    ScanOptions options;
    options.extensions = {".bak"};
    options.record_items = true;
    auto s = clean(gone, options);
    EXPECT_EQ(s.matched_count, 3u);
    EXPECT_EQ(s.cleaned_count, 1u);
    // Both links fail, though for different reasons: one is met while its target still exists, the
    // other after the target has been deleted.
    EXPECT_EQ(s.failed, 2u);
    EXPECT_EQ(s.skipped_other, 2u);
    for (const auto &item : s.items)
        EXPECT_EQ(item.cleaned, item.path.filename() == L"m.bak") << item.path;
    // Whichever way the names are listed, one link comes after m.bak.
    const std::string left_alone = vek::utils::Win32Result::entry_changed().text();
    const std::string unresolved = vek::utils::Win32Result(ERROR_CANT_RESOLVE_FILENAME).text();
    std::size_t after = 0;
    for (const auto &line : s.errors) {
        // The 6 is the length of the searched text itself, so what remains is the reason after the
        // colon and blank.
        const std::string reason = line.substr(line.find(".bak: ") + 6);
        EXPECT_TRUE(reason == left_alone || reason == unresolved) << line;
        after += reason == unresolved ? 1 : 0;
    }
    EXPECT_EQ(after, 1u);
}

// Exclusions are judged on the names the root really has: given by a short
// name (Wine computes them, as NODE~IOW for node_modules) or in another case,
// a node_modules or .git folder is still excluded as a whole.
TEST(DirectoryWalk, ExclusionsSeeTheRootsRealLongNames) {
    TempDir dir;
    const std::vector<std::wstring> kept = {L"node_modules", L".git"};
    for (const auto &name : kept)
        write_text(dir / name / L"pkg" / L"junk.tmp", "kept");
    ScanOptions options;
    options.exclude_substrings = {"node_modules", ".git"};
    options.record_items = true;
    for (const auto &name : kept) {
        wchar_t buffer[MAX_PATH];
        // On success the returned length leaves out the closing null, so it can be used directly
        // to build the string; zero means failure.
        const DWORD length = GetShortPathNameW((dir / name).wstring().c_str(), buffer, MAX_PATH);
        ASSERT_GT(length, 0u);
        const std::filesystem::path short_form(std::wstring(buffer, length));
        if (short_form.filename() == name)
            GTEST_SKIP() << "the file system gives " << short_form << " no short name";
        // Upper-casing changes only the letters, giving NODE_MODULES and .GIT, which name the same
        // folders on a file system that ignores case.
        std::wstring upper = name;
        for (auto &c : upper)
            c = static_cast<wchar_t>(std::towupper(c));
        for (const std::filesystem::path &root : {short_form, dir / upper}) {
            SCOPED_TRACE(root.string());
            EXPECT_EQ(scan(root, options).matched_count, 0u);
            auto s = clean(root, options);
            // pkg and the file in it are walked and counted, so the zero matches come from the
            // exclusion and not from a root that could not be opened.
            EXPECT_EQ(s.examined, 2u);
            EXPECT_EQ(s.cleaned_count, 0u);
            EXPECT_EQ(read_text(dir / name / L"pkg" / L"junk.tmp"), "kept");
        }
    }
    // By its real name the folder is excluded too; without the exclusions
    // its file is found.
    EXPECT_EQ(scan(dir / L"node_modules", options).matched_count, 0u);
    EXPECT_EQ(scan(dir / L"node_modules").matched_count, 1u);
}

// A folder named node_modules that is a link to elsewhere, walked through as
// a folder the user names: the name it was given by still excludes it.
TEST(DirectoryWalk, AnExclusionInTheRootAsGivenHoldsThroughItsLink) {
    const std::filesystem::path link = std::filesystem::path(VEK_LINK_TRAP_DIR) / L"node_modules";
    if (!vek::test::is_shown_as_link(link))
        GTEST_SKIP() << "no folder link in the fixture: the platform shows none";
    ScanOptions options;
    const auto followed = vek::utils::RootLink::followed;
    // A scan without exclusions comes first. It shows that the link is really entered and that
    // both files would match, so the zero further down is the work of the exclusion alone.
    EXPECT_EQ(scan_directory(link, options, false, MODULE, followed).matched_count, 2u);
    options.exclude_substrings = {"node_modules"};
    // This run is allowed to delete, and the link is followed, so only the exclusion stands
    // between the walk and the files behind it.
    const auto s = scan_directory(link, options, true, MODULE, followed);
    EXPECT_EQ(s.examined, 3u); // keep.tmp, inner, inner\keep.tmp
    EXPECT_EQ(s.matched_count, 0u);
    EXPECT_EQ(read_text(link / L"keep.tmp"), "keep\n");
}

} // namespace
