#include "vek/deletion.hpp"
#include "vek/error_text.hpp"

#include "folder_access.hpp"

#include "temp_tree.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using vek::test::entry_exists;
using vek::test::long_form;
using vek::test::TempDir;
using vek::test::write_file;
using vek::utils::SkipReason;
using vek::utils::try_delete;

DWORD attributes_of(const std::filesystem::path &p) { return GetFileAttributesW(long_form(p).c_str()); }

TEST(TryDelete, ClearsReadOnlyAndSystemBitsAndDeletes) {
    TempDir dir;
    const auto file = dir / L"locked.tmp";
    write_file(file);
    ASSERT_TRUE(SetFileAttributesW(long_form(file).c_str(), FILE_ATTRIBUTE_READONLY |
                                                                FILE_ATTRIBUTE_HIDDEN |
                                                                FILE_ATTRIBUTE_SYSTEM));
    std::string text = "untouched";
    SkipReason reason = SkipReason::other;
    EXPECT_TRUE(try_delete(file, text, &reason));
    EXPECT_FALSE(entry_exists(file));
    EXPECT_EQ(reason, SkipReason::none);
    EXPECT_EQ(text, "untouched");
}

TEST(TryDelete, FileInUseStaysWithItsAttributes) {
    TempDir dir;
    const auto file = dir / L"open.log";
    write_file(file);
    const DWORD set = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_TRUE(SetFileAttributesW(long_form(file).c_str(), set));
    const vek::test::HeldFile held(file);

    std::string text;
    SkipReason reason = SkipReason::none;
    EXPECT_FALSE(try_delete(file, text, &reason));
    EXPECT_EQ(reason, SkipReason::in_use);
    EXPECT_EQ(text, vek::utils::system_error_text(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(entry_exists(file));
    // A file that stays keeps its protection: the bits are only cleared once
    // the deletion can go ahead.
    EXPECT_EQ(attributes_of(file) & set, set);

    // Without a reason pointer the text is still given.
    std::string again;
    EXPECT_FALSE(try_delete(file, again, nullptr));
    EXPECT_EQ(again, text);
}

TEST(TryDelete, MissingPathCountsAsGone) {
    TempDir dir;
    std::string text = "kept";
    SkipReason reason = SkipReason::other;
    EXPECT_TRUE(try_delete(dir / L"never-there.tmp", text, &reason));
    EXPECT_TRUE(try_delete(dir / L"no-folder" / L"x.tmp", text, &reason));
    EXPECT_EQ(reason, SkipReason::none);
    EXPECT_EQ(text, "kept");
}

// Names on Windows ignore letter case: a path written in another case names
// the same file, which must go, never be reported gone while it stays.
TEST(TryDelete, PathInAnotherLetterCaseNamesTheSameEntry) {
    TempDir dir;
    write_file(dir / L"Case.tmp");
    write_file(dir / L"Tree" / L"Inner" / L"f.txt");
    std::string text;
    for (const wchar_t *written : {L"CASE.TMP", L"tree"}) {
        const std::filesystem::path path = dir / written;
        EXPECT_TRUE(try_delete(path, text)) << path << ": " << text;
        EXPECT_FALSE(entry_exists(path)) << path;
    }
    EXPECT_TRUE(vek::test::list_names(dir.path()).empty());
}

TEST(TryDelete, RemovesAFolderTreeWithProtectedFilesInside) {
    TempDir dir;
    const auto tree = dir / L"tree";
    write_file(tree / L"a" / L"b" / L"c.txt");
    write_file(tree / L"d.txt");
    ASSERT_TRUE(SetFileAttributesW(long_form(tree / L"d.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    std::string text;
    EXPECT_TRUE(try_delete(tree, text)) << text;
    EXPECT_FALSE(entry_exists(tree));
}

TEST(TryDelete, FolderTreeRemovalNeverGoesThroughALink) {
    const std::filesystem::path trap = VEK_LINK_TRAP_DIR;
    const auto link = trap / L"tree" / L"dir_link";
    const DWORD attributes = attributes_of(link);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "no folder link in the fixture: the platform shows none";
    const std::string left_alone =
        vek::utils::Win32Result::entry_changed().text();
    std::string text;
    SkipReason reason = SkipReason::none;

    // A link to a file, which Wine shows as a plain file: its target stays.
    const auto file_link = trap / L"tree" / L"sub" / L"file_link.tmp";
    EXPECT_FALSE(try_delete(file_link, text, &reason));
    EXPECT_EQ(text, left_alone);
    EXPECT_EQ(reason, SkipReason::other);
    EXPECT_TRUE(entry_exists(file_link));

    // Under Wine a folder link of tag 0 is left in place (removing it there
    // would remove its target), so the folders holding one stay.
    EXPECT_FALSE(try_delete(trap / L"tree", text, &reason));
    EXPECT_EQ(text, left_alone); // the file link inside, the first failure
    EXPECT_FALSE(entry_exists(trap / L"tree" / L"sub" / L"junk.tmp"));
    EXPECT_TRUE(entry_exists(link));
    EXPECT_FALSE(try_delete(link, text, &reason));
    EXPECT_EQ(reason, SkipReason::other);
    EXPECT_TRUE(entry_exists(link));
    EXPECT_EQ(vek::test::read_text(trap / L"outside" / L"keep.tmp"), "keep\n");
    EXPECT_EQ(vek::test::read_text(trap / L"outside" / L"inner" / L"keep.tmp"), "keep\n");
}

TEST(TryDelete, ErrorCodesGiveTheirClass) {
    EXPECT_EQ(vek::utils::skip_reason_for(32), SkipReason::in_use);
    EXPECT_EQ(vek::utils::skip_reason_for(33), SkipReason::in_use);
    EXPECT_EQ(vek::utils::skip_reason_for(5), SkipReason::access_denied);
    EXPECT_EQ(vek::utils::skip_reason_for(2), SkipReason::other);
    EXPECT_EQ(vek::utils::skip_reason_for(145), SkipReason::other);
}

// Access denied needs a read-only file owned by another Unix user, and an
// unprivileged test user: as root nothing is ever refused.
TEST(TryDelete, AccessDenied) {
    TempDir dir;
    const auto file = dir / L"protected.tmp";
    write_file(file);
    ASSERT_TRUE(SetFileAttributesW(long_form(file).c_str(), FILE_ATTRIBUTE_READONLY));
    if (SetFileAttributesW(long_form(file).c_str(), FILE_ATTRIBUTE_NORMAL))
        GTEST_SKIP() << "this user may change every file (root under Wine): access cannot be "
                        "denied here";
    std::string text;
    SkipReason reason = SkipReason::none;
    EXPECT_FALSE(try_delete(file, text, &reason));
    EXPECT_EQ(reason, SkipReason::access_denied);
}

} // namespace
