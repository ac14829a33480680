// Unix links to files that Wine opens as their targets, where the target's
// path differs from the link's only by its drive or by trailing dots, blanks
// or letter case (drive-links.sh): the clean leaves each link and its target
// alone, says so, and deletes the plain junk beside them. The fixtures lie in
// the prefix's C: and on a drive Q: of their own.
#include "vek/deletion.hpp"
#include "vek/directory_walk.hpp"
#include "vek/win32_result.hpp"

#include "temp_tree.hpp"

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vek::test::entry_exists;
using vek::test::read_text;
using vek::test::write_text;
using vek::utils::ScanOptions;

const std::filesystem::path DRIVE_LINKS = VEK_DRIVE_LINKS_DIR;
const std::filesystem::path FIXTURES = L"C:\\vek-drive-links";

struct LinkedFile {
    std::wstring link;            // the entry's name in the cleaned folder
    std::filesystem::path target; // what Wine opens for it
};

// Cleans `folder` (its junk.bak put back first, so that a rerun finds the
// fixture as built) and checks that only junk.bak went.
void expect_links_left_alone(const std::filesystem::path &folder,
                             const std::vector<LinkedFile> &links) {
    for (const auto &link : links)
        if (!entry_exists(folder / link.link))
            GTEST_SKIP() << "no Unix link in the fixture: the platform makes none";
    write_text(folder / L"junk.bak", "junk\n");
    ScanOptions options;
    options.extensions = {".bak"};
    options.record_items = true;
    const auto s = vek::utils::scan_directory(folder, options, true, "M");

    EXPECT_EQ(s.matched_count, links.size() + 1);
    EXPECT_EQ(s.cleaned_count, 1u);
    EXPECT_EQ(s.failed, links.size());
    EXPECT_EQ(s.skipped_other, links.size());
    EXPECT_FALSE(entry_exists(folder / L"junk.bak"));
    const std::string left_alone = vek::utils::Win32Result::entry_changed().text();
    std::set<std::string> expected_lines;
    for (const auto &link : links)
        expected_lines.insert((folder / link.link).string() + ": " + left_alone);
    EXPECT_EQ(std::set<std::string>(s.errors.begin(), s.errors.end()), expected_lines);
    for (const auto &item : s.items)
        EXPECT_EQ(item.cleaned, item.path.filename() == L"junk.bak") << item.path;

    for (const auto &link : links) {
        SCOPED_TRACE(link.target.string());
        EXPECT_TRUE(entry_exists(folder / link.link));
        EXPECT_EQ(read_text(link.target), "keep\n");
        // try_delete holds the folder by its path and checks the same way.
        std::string text;
        EXPECT_FALSE(vek::utils::try_delete(folder / link.link, text));
        EXPECT_EQ(text, left_alone);
        EXPECT_EQ(read_text(link.target), "keep\n");
    }
}

// Z:<build>\drive-links\same\f.bak leads to C:<build>\drive-links\same\f.bak:
// on its volume the target's path is the link's own.
TEST(LinkTargets, TheSamePathOnAnotherDriveIsAnotherFile) {
    std::wstring on_c = DRIVE_LINKS.wstring().substr(2); // without "Z:"
    expect_links_left_alone(DRIVE_LINKS / L"same",
                            {{L"f.bak", std::filesystem::path(L"C:" + on_c) / L"same" / L"f.bak"}});
}

// Q: is a folder of the build; C:\vek-drive-links\mapped\f.bak leads to the
// same path there.
TEST(LinkTargets, ADriveMappedToAFolderIsAnotherVolume) {
    expect_links_left_alone(FIXTURES / L"mapped",
                            {{L"f.bak", L"Q:\\vek-drive-links\\mapped\\f.bak"}});
}

// Wine reports the targets' paths without some trailing dots and blanks, so
// these read as the links' own paths: which file was opened is told by the
// identity of what the paths alike hold.
TEST(LinkTargets, TwinsByTrailingDotsBlanksOrCaseAreOtherFiles) {
    const std::filesystem::path twins = FIXTURES / L"twins";
    // \\?\ keeps the trailing dots and blanks of the names as they are.
    const std::filesystem::path exact = L"\\\\?\\C:\\vek-drive-links\\twins";
    expect_links_left_alone(twins / L"D", {
                                              {L"a.bak", exact / L"D." / L"a.bak"},
                                              {L"b.bak", exact / L"D " / L"b.bak"},
                                              {L"c.bak", exact / L"D.." / L"c.bak"},
                                              {L"e.bak", exact / L"d." / L"e.bak"},
                                              {L"report.bak", exact / L"D" / L"report.bak."},
                                              {L"g.bak", exact / L"D" / L"g.bak "},
                                          });
}

} // namespace
