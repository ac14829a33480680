// PatternFileModule on roots it is given (the default roots need the prefix's
// known folders: pattern_file_module_prefix_test.cpp).
#include "vek/error_text.hpp"
#include "vek/modules.hpp"

#include "file_batch.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <set>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using vek::cleaner::PatternFileModule;
using vek::test::entry_exists;
using vek::test::make_dirs;
using vek::test::set_age;
using vek::test::TempDir;
using vek::test::write_file;
using vek::utils::ModuleStats;
using vek::utils::ScanOptions;

// Five bytes each, so that a total of matched bytes is five times the count. The age is set after
// the write, because writing would renew the file's time.
void aged_file(const std::filesystem::path &path, std::chrono::seconds age) {
    write_file(path, 5);
    set_age(path, age);
}

// The matched files, relative to `root`, with forward slashes.
std::set<std::wstring> matched(const ModuleStats &s, const std::filesystem::path &root) {
    // A set drops order and duplicates, so tests that care about either must look at the items
    // themselves.
    std::set<std::wstring> names;
    for (const auto &item : s.items) {
        // The relation is worked out from the text alone, without touching the disk, so it also
        // holds for files already deleted and keeps a link in `root` unresolved.
        std::wstring rel = item.path.lexically_relative(root).wstring();
        std::replace(rel.begin(), rel.end(), L'\\', L'/');
        names.insert(rel);
    }
    return names;
}

// Without record_items there would be no items to compare; the other options keep their default
// values.
ScanOptions recording() {
    ScanOptions options;
    options.record_items = true;
    return options;
}

TEST(PatternFileModule, EmptyListsAndAgeZeroTakeTheDefaults) {
    TempDir dir;
    const auto root = dir.path();
    // UPPER.TMP and caps/Thumbs.DB are here to show that extensions and whole names match in
    // either letter case. The thumbnail names have no matching extension and come in by name.
    const std::set<std::wstring> expected = {
        L"a.bak",
        L"a.old",
        L"a.tmp",
        L"a.~tmp",
        L"a.orig",
        L"a.swp",
        L"a.swo",
        L"a.dmp",
        L"a.mdmp",
        L"a.chk",
        L"a.gid",
        L"a.fts",
        L"a.~df",
        L"thumbs.db",
        L"sub/ehthumbs.db",
        L"sub/ehthumbs_vista.db",
        L"UPPER.TMP",
        L"caps/Thumbs.DB",
    };
    // 25 hours is just past the default minimum of 24, so age keeps none of these out.
    for (const auto &name : expected)
        aged_file(root / name, 25h);
    // These are as old as the expected files, so only the name or a folder on the way can keep
    // them out. a.tmp.txt shows that just the last extension counts.
    for (const wchar_t *name :
         {L"keep.txt", L"a.tmp.txt", L"notes.log", L".git/x.tmp", L"web/node_modules/y.bak",
          L"x/System32/z.tmp", L"WinSxS/m.dmp", L"p/.svn/q.old", L"SysWOW64/r.chk", L".hg/s.tmp",
          // Folder names ignore letter case on Windows, and so do the exclusions.
          L"y/system32/lower.tmp", L".GIT/u.tmp", L"Node_Modules/v.bak"})
        aged_file(root / name, 25h);
    aged_file(root / L"fresh.tmp", 1h); // below the default 24 hours
    // One minute short of the limit: an age rounded up to whole hours would let this file in.
    aged_file(root / L"almost.bak", 23h + 59min);

    PatternFileModule module;
    module.add_root(root);
    const auto s = module.scan(recording());
    EXPECT_EQ(matched(s, root), expected);
    // The counters are checked apart from the records, since the set above would hide a file
    // reported twice.
    EXPECT_EQ(s.matched_count, expected.size());
    EXPECT_EQ(s.matched_bytes, 5 * expected.size());
    EXPECT_TRUE(s.errors.empty());
    for (const auto &item : s.items)
        EXPECT_EQ(item.module_name, "Junk & Backup Files (.bak, .tmp, .old, .dmp)");
    EXPECT_TRUE(entry_exists(root / L"a.tmp")); // a scan deletes nothing
}

TEST(PatternFileModule, AFilledListIsUsedAloneTheOthersDefault) {
    TempDir dir;
    // At 48 hours age decides nothing here. Each name is picked for one list: extensions, whole
    // names or exclusions.
    for (const wchar_t *name : {L"app.log", L"thumbs.db", L"x.tmp", L".git/y.log"})
        aged_file(dir / name, 48h);
    PatternFileModule module;
    module.add_root(dir.path());
    ScanOptions options = recording();
    // The given list replaces the default extensions, so x.tmp no longer matches. thumbs.db still
    // does through the default names, and .git/y.log is still held back by the default exclusions.
    options.extensions = {".log"};
    EXPECT_EQ(matched(module.scan(options), dir.path()),
              (std::set<std::wstring>{L"app.log", L"thumbs.db"}));

    // Any entry here switches the default exclusions off, even one that matches nothing, so
    // .git/y.log now comes in.
    options.exclude_substrings = {"nothing-matches-this"};
    EXPECT_EQ(matched(module.scan(options), dir.path()),
              (std::set<std::wstring>{L"app.log", L"thumbs.db", L".git/y.log"}));
}

// One hour is the smallest limit that differs from zero, which stands for the default of 24. If it
// were lost on the way, the file of 61 minutes would not match either.
TEST(PatternFileModule, MinimumAgeOneIsPassedOn) {
    TempDir dir;
    aged_file(dir / L"hour.tmp", 61min);
    aged_file(dir / L"half.tmp", 30min);
    PatternFileModule module;
    module.add_root(dir.path());
    ScanOptions options = recording();
    options.min_age_hours = 1;
    EXPECT_EQ(matched(module.scan(options), dir.path()), (std::set<std::wstring>{L"hour.tmp"}));
}

TEST(PatternFileModule, RootsAreWalkedInOrderDuplicatesTwiceMissingSilently) {
    TempDir dir;
    aged_file(dir / L"a" / L"one.tmp", 30h);
    aged_file(dir / L"b" / L"two.bak", 30h);
    PatternFileModule module;
    module.add_root(dir / L"a");
    module.add_root(dir / L"missing");
    // Angle brackets are not allowed in Windows file names, so this root can never exist; it has
    // to pass as silently as a missing one.
    module.add_root(L"C:\\bad<name>");
    module.add_root(dir / L"b");
    module.add_root(dir / L"a");
    // The list is given back as it was added: nothing is sorted, merged or checked for existence
    // at this point.
    EXPECT_EQ(module.walk_roots(),
              (std::vector<std::filesystem::path>{dir / L"a", dir / L"missing", L"C:\\bad<name>",
                                                  dir / L"b", dir / L"a"}));
    const auto s = module.scan(recording());
    EXPECT_TRUE(s.errors.empty());
    // One file in a, none in the two roots that do not exist, one in b, and the file in a once
    // more, which a scan leaves in place for the second walk: 1 + 0 + 0 + 1 + 1 = 3.
    EXPECT_EQ(s.matched_count, 3u);
    ASSERT_EQ(s.items.size(), 3u);
    EXPECT_EQ(s.items[0].path, dir / L"a" / L"one.tmp");
    EXPECT_EQ(s.items[1].path, dir / L"b" / L"two.bak");
    EXPECT_EQ(s.items[2].path, dir / L"a" / L"one.tmp");

    module.clear_roots();
    module.add_root(dir / L"missing");
    // A clean is used here because a missing root must not count as a failed deletion either.
    const auto none = module.clean(recording());
    EXPECT_EQ(none.examined + none.matched_count + none.cleaned_count, 0u);
    EXPECT_TRUE(none.errors.empty());
}

TEST(PatternFileModule, RootWhoseStatusCannotBeReadIsOneLineAndTheRunGoesOn) {
    const std::wstring unreadable = L"\\\\vek-no-such-server\\share";
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The system is asked first for its own code, so that the expected message follows the
    // machine. GetLastError has to be read before another call can replace it.
    const DWORD code =
        GetFileAttributesExW(unreadable.c_str(), GetFileExInfoStandard, &data) ? 0 : GetLastError();
    // The case needs a status that fails in some other way than these codes; a root that is merely
    // absent gives no error line, so there would be nothing to check.
    if (code == 0 || code == 2 || code == 3 || code == 53 || code == 64 || code == 123 ||
        code == 267)
        GTEST_SKIP() << "this system answers " << code << " for a missing server";
    TempDir dir;
    aged_file(dir / L"x.tmp", 30h);
    PatternFileModule module;
    module.add_root(unreadable);
    // The readable root comes second on purpose: its file is deleted only if the run goes on after
    // the error.
    module.add_root(dir.path());
    const auto s = module.clean(recording());
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find("\\\\vek-no-such-server\\share"), std::string::npos);
    EXPECT_NE(s.errors[0].find(vek::utils::system_error_text(code)), std::string::npos)
        << s.errors[0];
    EXPECT_EQ(s.cleaned_count, 1u);
    EXPECT_FALSE(entry_exists(dir / L"x.tmp"));
}

TEST(PatternFileModule, ItemLimitHoldsPerRoot) {
    TempDir dir;
    // Each root stays at 6000 records while both together reach 12000. A limit counted over the
    // whole run and lying between the two would shorten the items but not matched_count.
    vek::test::make_file_tree(dir / L"a", 6000, L".bak", 30h);
    vek::test::make_file_tree(dir / L"b", 6000, L".bak", 30h);
    PatternFileModule module;
    module.add_root(dir / L"a");
    module.add_root(dir / L"b");
    const auto s = module.scan(recording());
    EXPECT_EQ(s.matched_count, 12000u);
    EXPECT_EQ(s.items.size(), 12000u);
}

TEST(PatternFileModule, CleanLeavesEmptiedFoldersUnlessTheCallerAsks) {
    TempDir dir;
    aged_file(dir / L"a" / L"deep" / L"x.tmp", 30h);
    aged_file(dir / L"b" / L"deep" / L"y.tmp", 30h);
    PatternFileModule module;
    module.add_root(dir / L"a");
    // Default options record no items, so the result is read from the counter and the disk.
    auto s = module.clean(ScanOptions{});
    EXPECT_EQ(s.cleaned_count, 1u);
    EXPECT_FALSE(entry_exists(dir / L"a" / L"deep" / L"x.tmp"));
    EXPECT_TRUE(entry_exists(dir / L"a" / L"deep"));

    module.clear_roots();
    module.add_root(dir / L"b");
    // A second tree is used because the first run has already taken the only file out of a.
    ScanOptions remove;
    remove.remove_empty_dirs = true;
    s = module.clean(remove);
    EXPECT_EQ(s.cleaned_count, 1u);
    EXPECT_FALSE(entry_exists(dir / L"b" / L"deep"));
    // The root itself stays even when everything below it is gone.
    EXPECT_TRUE(entry_exists(dir / L"b"));
}

// A root added is a folder the user named, as the console's -p, its menu
// and the window's folder run add it: when it is a link it is walked through,
// while the items keep the path as it was given. The default roots, and the
// walk's own default, never follow one (DirectoryWalk.AUnixSymbolicLink...).
TEST(PatternFileModule, AnAddedRootThatIsALinkIsWalkedThroughIt) {
    const auto [named, target, shown] = vek::test::named_folder_link(VEK_LINK_TRAP_DIR, L"engine");
    if (!shown)
        GTEST_SKIP() << "no folder link in the fixture: the platform shows none";
    // The files are written through the target, so the scan can reach them from `named` only by
    // following the link.
    aged_file(target / L"old.bak", 72h);
    aged_file(target / L"sub" / L"old.tmp", 72h);
    aged_file(target / L"keep.txt", 72h);
    PatternFileModule module;
    module.add_root(named);
    const auto scanned = module.scan(recording());
    EXPECT_EQ(scanned.matched_count, 2u);
    // Items carrying the target's path would not come out as these short names when taken relative
    // to `named`.
    EXPECT_EQ(matched(scanned, named), (std::set<std::wstring>{L"old.bak", L"sub/old.tmp"}));

    const auto cleaned = module.clean(recording());
    EXPECT_EQ(cleaned.cleaned_count, 2u);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(cleaned.errors.empty()) << cleaned.errors.front();
    EXPECT_FALSE(entry_exists(target / L"old.bak"));
    EXPECT_FALSE(entry_exists(target / L"sub" / L"old.tmp"));
    EXPECT_TRUE(entry_exists(target / L"keep.txt"));
    // Cleaning through the link must leave the link itself standing.
    EXPECT_TRUE(entry_exists(named));
    // The target is not a TempDir that the test owns, so what was put there and not cleaned is
    // taken out by hand.
    vek::test::remove_tree(target / L"sub");
    DeleteFileW(vek::test::long_form(target / L"keep.txt").c_str());
}

} // namespace
