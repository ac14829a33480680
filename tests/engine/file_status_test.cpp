/*
 * Pins down the file-system rules that the path and status helpers follow. Entry kinds are decided
 * from attributes and reparse tags alone, so those cases need no real links, while following a
 * link is tried on a prepared fixture folder and skipped where the platform shows no link. The
 * path tests compare exact text, because joining, the long form and the split into parent and name
 * differ only in where a backslash is kept, added or dropped.
 */
#include "vek/file_status.hpp"
#include "vek/path_text.hpp"

#include "temp_tree.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using vek::utils::classify_entry;
using vek::utils::EntryKind;

// Real junctions and symbolic links cannot be made under Wine, so the decision
// is tested from the attributes and tags Windows reports.
TEST(ClassifyEntry, AttributesAndReparseTags) {
    constexpr std::uint32_t DIR = FILE_ATTRIBUTE_DIRECTORY;
    constexpr std::uint32_t RP = FILE_ATTRIBUTE_REPARSE_POINT;
    constexpr std::uint32_t LX_SYMLINK = 0xA000001D;      // WSL link, a name surrogate
    constexpr std::uint32_t CLOUD = 0x9000001A;           // cloud-files placeholder
    constexpr std::uint32_t DEDUP = 0x80000013;
    // A tag with the name surrogate bit 0x20000000 stands for another place. 0xA000001D has it and
    // counts as a junction even on a file, while 0x9000001A and 0x80000013 lack it, so those
    // entries stay plain files or folders.
    struct Case {
        std::uint32_t attributes, tag;
        EntryKind kind;
    } cases[] = {
        {FILE_ATTRIBUTE_NORMAL, 0, EntryKind::file},
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 0, EntryKind::file},
        {DIR, 0, EntryKind::folder},
        // The tag is read only when the attribute says reparse point.
        {DIR, IO_REPARSE_TAG_MOUNT_POINT, EntryKind::folder},
        {DIR | RP, IO_REPARSE_TAG_SYMLINK, EntryKind::symbolic_link},
        {RP, IO_REPARSE_TAG_SYMLINK, EntryKind::symbolic_link},
        {DIR | RP, IO_REPARSE_TAG_MOUNT_POINT, EntryKind::junction},
        {DIR | RP, LX_SYMLINK, EntryKind::junction},
        {RP, LX_SYMLINK, EntryKind::junction},
        {DIR | RP, 0, EntryKind::symbolic_link}, // a Unix symbolic link under Wine
        {RP, 0, EntryKind::symbolic_link},
        {DIR | RP, CLOUD, EntryKind::folder},
        {RP, CLOUD, EntryKind::file},
        {RP, DEDUP, EntryKind::file},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classify_entry(c.attributes, c.tag), c.kind)
            << std::hex << c.attributes << " " << c.tag;
}

TEST(FileStatus, NotFoundErrors) {
    for (unsigned long code : {2ul, 3ul, 53ul, 64ul, 123ul, 267ul})
        EXPECT_TRUE(vek::utils::is_not_found_error(code)) << code;
    // Zero is success, and the others are failures that say nothing about absence, so treating
    // them as not found would hide an entry that may exist.
    for (unsigned long code : {0ul, 5ul, 21ul, 32ul, 1920ul})
        EXPECT_FALSE(vek::utils::is_not_found_error(code)) << code;
}

TEST(FileStatus, FollowsAUnixLinkToAFolder) {
    const std::wstring trap = VEK_LINK_TRAP_DIR;
    const auto link = vek::utils::to_long_path(trap + L"/walk/dir_link");
    DWORD own = GetFileAttributesW(link.c_str());
    // Reads the link's own attributes, which GetFileAttributesW gives without following it.
    // Without the reparse attribute the checks below would pass on an ordinary folder and prove
    // nothing.
    if (own == INVALID_FILE_ATTRIBUTES || !(own & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "the platform shows no link at " << std::filesystem::path(trap);
    auto status = vek::utils::status_following_links(link);
    EXPECT_TRUE(status.result.ok());
    EXPECT_TRUE(status.is_directory);
    auto missing = vek::utils::status_following_links(vek::utils::to_long_path(trap + L"/nothing"));
    EXPECT_TRUE(vek::utils::is_not_found_error(missing.result.code()));
}

// A backslash is added unless the base is empty or already ends in a slash of either kind or a
// colon. "C:" plus "x" stays the drive-relative "C:x", since "C:\x" would be a different place.
TEST(PathText, AppendRule) {
    struct Case {
        const wchar_t *base, *component, *joined;
    } cases[] = {
        {L"C:\\Users\\A", L"x", L"C:\\Users\\A\\x"},
        {L"C:\\Users\\A\\", L"x", L"C:\\Users\\A\\x"},
        {L"C:/Windows", L"Prefetch", L"C:/Windows\\Prefetch"},
        {L"C:/Windows/", L"Prefetch", L"C:/Windows/Prefetch"},
        {L"C:", L"x", L"C:x"},
        {L"", L"x", L"x"},
    };
    for (const auto &c : cases) {
        std::wstring path = c.base;
        vek::utils::append_component(path, c.component);
        EXPECT_EQ(path, c.joined);
    }
    EXPECT_EQ(vek::utils::join_components(L"C:\\L", {L"Microsoft", L"Windows", L"WER"}).native(),
              L"C:\\L\\Microsoft\\Windows\\WER");
}

TEST(PathText, LongForm) {
    EXPECT_EQ(vek::utils::to_long_path(L"C:/Windows/Temp"), L"\\\\?\\C:\\Windows\\Temp");
    EXPECT_EQ(vek::utils::to_long_path(L"\\\\server\\share\\x"), L"\\\\?\\UNC\\server\\share\\x");
    EXPECT_EQ(vek::utils::to_long_path(L"\\\\?\\C:\\x"), L"\\\\?\\C:\\x");
}

// One trailing backslash is dropped before the split. A parent that is a root keeps its backslash:
// "\\?\C:\x\" gives "\\?\C:\" and "x". A root itself has no last name, so the name is empty and
// the parent is the root without its backslash.
TEST(PathText, LongFormSplitsAtItsLastName) {
    struct Case {
        const wchar_t *path, *parent, *name;
    } cases[] = {
        {L"\\\\?\\C:\\x\\y", L"\\\\?\\C:\\x", L"y"},
        {L"\\\\?\\C:\\x\\", L"\\\\?\\C:\\", L"x"},
        {L"\\\\?\\C:\\", L"\\\\?\\C:", L""},
        {L"\\\\?\\UNC\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\", L"x"},
        {L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share", L""},
        {L"\\\\?\\Volume{0b1d2c3e-0000-0000-0000-100000000000}\\x",
         L"\\\\?\\Volume{0b1d2c3e-0000-0000-0000-100000000000}\\", L"x"},
        {L"\\\\?\\Volume{0b1d2c3e-0000-0000-0000-100000000000}\\",
         L"\\\\?\\Volume{0b1d2c3e-0000-0000-0000-100000000000}", L""},
    };
    for (const auto &c : cases) {
        const auto split = vek::utils::split_long_path(c.path);
        EXPECT_EQ(split.parent, c.parent) << std::filesystem::path(c.path);
        EXPECT_EQ(split.name, c.name) << std::filesystem::path(c.path);
    }
}

} // namespace
