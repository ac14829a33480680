/*
 * Checks how names are split and compared by the filters. extension_of gives the extension of a
 * bare name, while matches_extension and matches_file_name take a path and a list, look only at
 * its last part, and accept everything when the list is empty.
 */
#include "vek/name_filters.hpp"

#include <gtest/gtest.h>

namespace {

using vek::utils::extension_of;
using vek::utils::matches_extension;
using vek::utils::matches_file_name;

// The extension runs from the last dot, unless that dot opens the name, and a colon ends the name
// first: a:b.tmp is read as a, which has none. The name .. has none either, but ..bak has .bak.
TEST(NameFilters, ExtensionRule) {
    struct Case {
        const char *name;
        const char *extension;
    } cases[] = {
        {"a.tmp", ".tmp"},   {"archive.tar.bak", ".bak"}, {".tmp", ""},  {"tmp", ""},
        {"name.", "."},      {".", ""},                   {"..", ""},    {"..bak", ".bak"},
        {"a.tmp:ads", ".tmp"}, {"a:b.tmp", ""},           {"x.~df", ".~df"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(extension_of(c.name), c.extension) << c.name;
}

TEST(NameFilters, ExtensionsMatchIgnoringCaseOfAsciiLetters) {
    // The mixed case of .Bak shows that the list's entries are folded too, not only the names.
    const std::vector<std::string> list = {".tmp", ".Bak"};
    struct Case {
        const wchar_t *path;
        bool matches;
    } cases[] = {
        {L"C:\\x\\A.TMP", true},        {L"C:\\x\\b.Bak", true},  {L"archive.tar.bak", true},
        {L"C:\\x\\c.tmp.txt", false},   {L"C:\\x\\tmp", false},   {L"C:\\x\\.tmp", false},
        {L"C:\\x\\d.\u00C4tmp", false}, {L"C:\\x\\e.tmp\u00E9", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matches_extension(c.path, list), c.matches) << std::filesystem::path(c.path);
    // An entry without its dot, or with a star, is taken literally.
    EXPECT_FALSE(matches_extension(L"a.tmp", {"tmp"}));
    // The star is no wildcard; it matches only a name that really ends in it, as the next check
    // shows.
    EXPECT_FALSE(matches_extension(L"a.tmp", {".*"}));
    EXPECT_TRUE(matches_extension(L"a.*", {".*"}));
    // Non-ASCII letters are compared byte for byte, never case-folded.
    EXPECT_TRUE(matches_extension(L"a.\u00E9", {"." "\xC3\xA9"}));
    // The capital letter has other UTF-8 bytes than the small one in the list, so they differ.
    EXPECT_FALSE(matches_extension(L"a.\u00C9", {"." "\xC3\xA9"}));
}

TEST(NameFilters, FileNamesMatchWholeNames) {
    const std::vector<std::string> list = {"thumbs.db"};
    EXPECT_TRUE(matches_file_name(L"C:\\p\\Thumbs.db", list));
    EXPECT_TRUE(matches_file_name(L"C:\\p\\THUMBS.DB", list));
    EXPECT_FALSE(matches_file_name(L"C:\\p\\thumbs.db.old", list));
    EXPECT_FALSE(matches_file_name(L"C:\\p\\my thumbs.db", list));
    // Unlike the extension rule, the whole-name match does not cut off a stream name after the
    // colon.
    EXPECT_FALSE(matches_file_name(L"C:\\p\\thumbs.db:stream", list));
}

TEST(NameFilters, EmptyListsMatchEverything) {
    EXPECT_TRUE(matches_extension(L"anything", {}));
    EXPECT_TRUE(matches_file_name(L"C:\\any.thing", {}));
}

// A lone surrogate has no UTF-8 form, so converting the name throws. With an empty list the answer
// comes without converting it.
TEST(NameFilters, UnconvertibleNameThrowsOnlyWhenAListIsGiven) {
    const std::wstring bad = std::wstring(L"C:\\x\\a") + wchar_t(0xD800) + L".tmp";
    EXPECT_TRUE(matches_extension(bad, {}));
    EXPECT_THROW(matches_extension(bad, {".tmp"}), std::exception);
    EXPECT_THROW(matches_file_name(bad, {"a.tmp"}), std::exception);
}

} // namespace
