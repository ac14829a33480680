// The checks made on an opened handle before the walk enters or deletes
// anything, and the walk's handling of what Wine cannot make: junctions, and
// entries that are no longer the ones listed.
#include "directory_walk_internal.hpp"
#include "folder_access.hpp"

#include "temp_tree.hpp"

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vek::test::entry_exists;
using vek::test::make_dirs;
using vek::test::TempDir;
using vek::test::write_file;
using vek::utils::EntryKind;
using vek::utils::ModuleStats;
using vek::utils::ScanOptions;
using vek::utils::SkipReason;
using vek::utils::Win32Result;
using vek::utils::detail::FolderAccess;
using vek::utils::detail::HandleFacts;
using vek::utils::detail::HeldFolder;
using vek::utils::detail::is_listed_file;
using vek::utils::detail::is_listed_folder;
using vek::utils::detail::ListedEntry;

constexpr std::uint32_t DIR = FILE_ATTRIBUTE_DIRECTORY;
constexpr std::uint32_t RP = FILE_ATTRIBUTE_REPARSE_POINT;
constexpr std::uint32_t PLAIN = FILE_ATTRIBUTE_ARCHIVE;
constexpr std::uint32_t MOUNT = IO_REPARSE_TAG_MOUNT_POINT;
constexpr std::uint32_t SYMLINK = IO_REPARSE_TAG_SYMLINK;
constexpr std::uint32_t CLOUD = 0x9000001A; // a cloud-files placeholder, walked as what it holds

HandleFacts facts(std::uint32_t attributes, std::uint32_t tag, std::int64_t id,
                  std::wstring name = {}) {
    HandleFacts f;
    f.attributes = attributes;
    f.reparse_tag = tag;
    f.file_id = id;
    f.name = std::move(name);
    return f;
}

TEST(ListedFolder, OnlyTheSameFolderAndNeverALink) {
    struct Case {
        std::int64_t listed_id;
        HandleFacts opened;
        bool same;
    } cases[] = {
        {7, facts(DIR, 0, 7), true},
        {0, facts(DIR, 0, 9), true}, // no ids listed: the other checks tell
        {7, facts(DIR, 0, 8), false}, // swapped: Wine opens a link's target
        {7, facts(DIR | RP, MOUNT, 7), false},
        {7, facts(DIR | RP, SYMLINK, 7), false},
        {7, facts(DIR | RP, 0, 7), false},
        {7, facts(DIR | RP, CLOUD, 7), true},
        {7, facts(PLAIN, 0, 7), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_listed_folder(c.listed_id, c.opened), c.same)
            << std::hex << c.opened.attributes << " " << c.opened.reparse_tag << " "
            << c.opened.file_id;
}

TEST(ListedFile, OnlyTheSameFileOfTheListedKind) {
    ListedEntry file;
    file.name = L"a.tmp";
    file.file_id = 7;
    ListedEntry junction = file;
    junction.attributes = DIR | RP;
    junction.reparse_tag = MOUNT;
    struct Case {
        const ListedEntry &listed;
        EntryKind kind;
        HandleFacts opened;
        bool same;
    } cases[] = {
        {file, EntryKind::file, facts(PLAIN, 0, 7), true},
        {file, EntryKind::file, facts(PLAIN, 0, 8), false},
        {file, EntryKind::file, facts(PLAIN | RP, SYMLINK, 7), false},
        {file, EntryKind::file, facts(DIR, 0, 7), false},
        {file, EntryKind::file, facts(PLAIN | RP, CLOUD, 7), true},
        // A link removed itself: still the listed link, of the same kind.
        {junction, EntryKind::junction, facts(DIR | RP, MOUNT, 7), true},
        {junction, EntryKind::junction, facts(DIR, 0, 7), false},
        {junction, EntryKind::junction, facts(DIR | RP, SYMLINK, 7), false},
        {junction, EntryKind::junction, facts(DIR | RP, MOUNT, 8), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_listed_file(c.listed, c.kind, c.opened), c.same)
            << std::hex << c.opened.attributes << " " << c.opened.reparse_tag << " "
            << c.opened.file_id;
}

// Real folders shown to the walk as junctions (Wine can make none): a
// junction is counted, never entered, and removed itself when its target is
// empty, while the target and what it holds stay.
class JunctionsFromFolders : public FolderAccess {
public:
    explicit JunctionsFromFolders(std::set<std::wstring> names) : junctions(std::move(names)) {}

    bool next_entry(HeldFolder &folder, ListedEntry &out, Win32Result &result) override {
        if (!FolderAccess::next_entry(folder, out, result))
            return false;
        if (is_junction(out.name)) {
            out.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
            out.reparse_tag = IO_REPARSE_TAG_MOUNT_POINT;
        }
        return true;
    }
    Win32Result open_folder(HeldFolder &parent, std::wstring_view name, std::int64_t id,
                            HeldFolder &out) override {
        if (is_junction(name))
            entered.insert(std::wstring(name));
        return FolderAccess::open_folder(parent, name, id, out);
    }
    Win32Result remove_link_if_target_empty(HeldFolder &parent, std::wstring_view name,
                                            std::int64_t id) override {
        asked_to_remove.push_back(std::wstring(name));
        // The folder stands for the link and its target at once: removing it
        // when it is empty is what removing the link leaves to be seen.
        return FolderAccess::remove_folder(parent, name, id, false);
    }

    std::set<std::wstring> junctions;
    std::set<std::wstring> entered;
    std::vector<std::wstring> asked_to_remove;

private:
    bool is_junction(std::wstring_view name) const {
        return junctions.count(std::wstring(name)) != 0;
    }
};

TEST(DirectoryWalkJunctions, AreCountedNeverEnteredAndRemovedWhenTheirTargetIsEmpty) {
    TempDir dir;
    write_file(dir / L"j_full" / L"keep.tmp", 4);
    make_dirs(dir / L"j_empty");
    write_file(dir / L"plain" / L"junk.tmp", 2);
    write_file(dir / L"top.tmp", 3);
    ScanOptions options;
    options.remove_empty_dirs = true;
    for (bool do_clean : {false, true}) {
        SCOPED_TRACE(do_clean ? "clean" : "scan");
        JunctionsFromFolders access({L"j_full", L"j_empty"});
        const ModuleStats s =
            vek::utils::detail::scan_directory(access, dir.path(), options, do_clean, "M");
        EXPECT_EQ(s.examined, 5u); // both junctions, plain, its file, top.tmp
        EXPECT_EQ(s.matched_count, 2u);
        EXPECT_EQ(s.cleaned_count, do_clean ? 2u : 0u);
        EXPECT_TRUE(access.entered.empty());
        EXPECT_TRUE(s.errors.empty());
        EXPECT_TRUE(entry_exists(dir / L"j_full" / L"keep.tmp"));
        EXPECT_EQ(entry_exists(dir / L"plain"), !do_clean);
        if (do_clean) {
            EXPECT_EQ(std::set<std::wstring>(access.asked_to_remove.begin(),
                                             access.asked_to_remove.end()),
                      access.junctions);
            EXPECT_FALSE(entry_exists(dir / L"j_empty"));
        } else {
            EXPECT_TRUE(access.asked_to_remove.empty());
            EXPECT_TRUE(entry_exists(dir / L"j_empty"));
        }
    }
}

// The listing names one object and the open finds another (a folder or file
// replaced since the listing): the entry is left alone, said once, and the
// walk goes on with the entries after it.
class ReplacedAfterListing : public FolderAccess {
public:
    bool next_entry(HeldFolder &folder, ListedEntry &out, Win32Result &result) override {
        if (!FolderAccess::next_entry(folder, out, result))
            return false;
        if (out.name == L"victim" || out.name == L"victim.tmp")
            out.file_id ^= 0x5A5A; // the id of what was listed is not the one opened
        return true;
    }
};

TEST(DirectoryWalkChecks, AnEntryReplacedSinceTheListingIsLeftAloneAndTheWalkGoesOn) {
    TempDir dir;
    write_file(dir / L"victim" / L"inside.tmp", 1);
    write_file(dir / L"victim.tmp", 6);
    write_file(dir / L"after" / L"junk.tmp", 2);
    ScanOptions options;
    options.record_items = true;
    options.remove_empty_dirs = true;
    ReplacedAfterListing access;
    const ModuleStats s =
        vek::utils::detail::scan_directory(access, dir.path(), options, true, "M");

    EXPECT_TRUE(entry_exists(dir / L"victim" / L"inside.tmp"));
    EXPECT_TRUE(entry_exists(dir / L"victim.tmp"));
    EXPECT_FALSE(entry_exists(dir / L"after"));
    EXPECT_EQ(s.matched_count, 2u); // victim.tmp, after\junk.tmp
    EXPECT_EQ(s.cleaned_count, 1u);
    EXPECT_EQ(s.failed, 1u);
    EXPECT_EQ(s.skipped_other, 1u);
    const std::string text = Win32Result::entry_changed().text();
    const std::set<std::string> lines(s.errors.begin(), s.errors.end());
    EXPECT_EQ(lines, (std::set<std::string>{(dir / L"victim").string() + ": " + text,
                                            (dir / L"victim.tmp").string() + ": " + text}));
    for (const auto &item : s.items)
        if (item.path.filename() == L"victim.tmp") {
            EXPECT_FALSE(item.cleaned);
            EXPECT_EQ(item.reason, SkipReason::other);
            EXPECT_EQ(item.error, text);
        }
}

} // namespace
