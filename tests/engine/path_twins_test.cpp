// Names alike but for their trailing dots and blanks, and the paths a
// system's report of a name could stand for.
#include "path_twins.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vek::utils::detail::child_twins;
using vek::utils::detail::MOST_TWIN_PATHS;
using vek::utils::detail::PathTwins;
using vek::utils::detail::TwinNames;

// Full names as the system reports them, the volume included: Wine drops
// trailing dots and blanks from some names, never a letter, a case or a drive.
TEST(ReportedName, IsTheFolderThenTheListedNameOnTheSameVolume) {
    struct Case {
        const wchar_t *folder, *entry, *reported;
        bool alike;
    } cases[] = {
        {L"\\??\\C:\\x\\y", L"a.tmp", L"\\??\\C:\\x\\y\\a.tmp", true},
        {L"\\Device\\HarddiskVolume3\\x", L"a.tmp", L"\\Device\\HarddiskVolume3\\x\\a.tmp", true},
        {L"\\??\\C:\\", L"a.tmp", L"\\??\\C:\\a.tmp", true}, // at the volume's root
        {L"\\??\\C:\\x", L"odd.", L"\\??\\C:\\x\\odd", true},
        {L"\\??\\C:\\x", L"odd ", L"\\??\\C:\\x\\odd", true},
        {L"\\??\\C:\\x", L"x..", L"\\??\\C:\\x\\x.", true},
        {L"\\??\\C:\\x\\odd", L"junk.bak", L"\\??\\C:\\x\\odd \\junk.bak", true},
        {L"\\??\\C:\\x\\x", L"junk.bak", L"\\??\\C:\\x\\x.\\junk.bak", true},
        // Another drive showing the same folders, or another volume.
        {L"\\??\\C:\\x\\y", L"a.tmp", L"\\??\\Z:\\x\\y\\a.tmp", false},
        {L"\\??\\Z:\\x\\y", L"a.tmp", L"\\??\\C:\\x\\y\\a.tmp", false},
        {L"\\Device\\HarddiskVolume3\\x", L"a.tmp", L"\\Device\\HarddiskVolume4\\x\\a.tmp", false},
        // Letter case is the system's own in both names.
        {L"\\??\\C:\\x\\Root", L"a.tmp", L"\\??\\C:\\x\\root\\a.tmp", false},
        {L"\\??\\C:\\x", L"a.tmp", L"\\??\\C:\\x\\A.TMP", false},
        // Names of dots and blanks alone are not trimmed to nothing.
        {L"\\??\\C:\\x", L"...", L"\\??\\C:\\x\\", false},
        // What a link to a file opens instead.
        {L"\\??\\C:\\x", L"a.tmp", L"\\??\\C:\\elsewhere\\a.tmp", false},
        {L"\\??\\C:\\x", L"a.tmp", L"\\??\\C:\\x\\b.tmp", false},
        {L"\\??\\C:\\x", L"a.tmp", L"\\??\\C:\\x\\sub\\a.tmp", false},
        {L"\\??\\C:\\x", L"a.tmp", L"\\??\\C:\\xa.tmp", false},
        {L"\\??\\C:\\x", L"a.tmp", L"", false},
        {L"\\??\\C:\\x", L"a.tmp", L"\\??\\C:\\x\\a.tmp\\", false},
        {L"\\??\\C:\\x\\y", L"a.tmp", L"\\??\\C:\\x\\a.tmp", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::filesystem::path(c.folder)) + " " +
                     ::testing::PrintToString(std::filesystem::path(c.entry)) + " " +
                     ::testing::PrintToString(std::filesystem::path(c.reported)));
        EXPECT_EQ(vek::utils::detail::reported_alike(c.folder, c.entry, c.reported), c.alike);
    }
}

TEST(TwinNames, GroupsTheNamesAlikeButForTrailingDotsAndBlanks) {
    TwinNames names;
    for (const wchar_t *name : {L"D", L"D.", L"D ", L"D..", L"d.", L"report.bak", L"report.bak.",
                                L"plain.txt", L"x.y", L"x.y. .", L"only.", L"...", L"...."})
        names.add(name);
    names.close();
    struct Case {
        const wchar_t *name;
        std::set<std::wstring> others;
    } cases[] = {
        {L"D", {L"D.", L"D ", L"D.."}},
        {L"D..", {L"D", L"D.", L"D "}},
        {L"d.", {}}, // letter case is never alike
        {L"report.bak", {L"report.bak."}},
        {L"report.bak.", {L"report.bak"}},
        {L"x.y", {L"x.y. ."}},
        {L"plain.txt", {}},
        {L"only.", {}},
        {L"...", {L"...."}},
        {L"missing", {}},
    };
    for (const auto &c : cases) {
        const auto others = names.others_of(c.name);
        EXPECT_EQ(std::set<std::wstring>(others.begin(), others.end()), c.others)
            << std::filesystem::path(c.name);
        EXPECT_EQ(names.has_others(c.name), !c.others.empty()) << std::filesystem::path(c.name);
    }
}

TEST(PathTwins, AChildTakesEachTwinAboveAndEachNameAlike) {
    TwinNames names;
    for (const wchar_t *name : {L"f.bak", L"f.bak.", L"g.bak"})
        names.add(name);
    names.close();
    const PathTwins root{L"\\\\?\\C:\\x\\D", {L"\\\\?\\C:\\x\\D."}, false};
    struct Case {
        const wchar_t *name;
        std::set<std::wstring> others;
    } cases[] = {
        {L"g.bak", {L"\\\\?\\C:\\x\\D.\\g.bak"}},
        {L"f.bak",
         {L"\\\\?\\C:\\x\\D.\\f.bak", L"\\\\?\\C:\\x\\D\\f.bak.", L"\\\\?\\C:\\x\\D.\\f.bak."}},
    };
    for (const auto &c : cases) {
        const PathTwins child = child_twins(root, names, c.name);
        EXPECT_EQ(child.real, L"\\\\?\\C:\\x\\D\\" + std::wstring(c.name));
        EXPECT_FALSE(child.too_many);
        EXPECT_EQ(std::set<std::wstring>(child.others.begin(), child.others.end()), c.others);
    }
    // At a volume's root the separator is not doubled.
    EXPECT_EQ(child_twins(PathTwins{L"\\\\?\\C:\\", {}, false}, names, L"g.bak").real,
              L"\\\\?\\C:\\g.bak");
}

TEST(PathTwins, MoreThanAreWorthTryingTellsNothingApartBelow) {
    TwinNames names;
    std::wstring name = L"n";
    for (std::size_t dots = 0; dots < 9; ++dots, name += L'.')
        names.add(name);
    names.close();
    PathTwins path{L"\\\\?\\C:\\x", {}, false};
    std::size_t levels = 0;
    while (!path.too_many) {
        path = child_twins(path, names, L"n");
        ASSERT_LE(path.others.size(), MOST_TWIN_PATHS);
        ++levels;
    }
    EXPECT_EQ(levels, 2u); // 8 alike names, then 9 x 9 - 1 paths
    EXPECT_TRUE(child_twins(path, TwinNames{}, L"leaf").too_many);
}

} // namespace
