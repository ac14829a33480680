// Which folders count as a real installation: the rules on the facts, and
// the comparable form, roots and containment they rest on.
#include "install_guard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::test {
namespace {

using uninstall::FolderFacts;
using uninstall::FolderVerdict;

// Tests the folder rules from the bottom up: first the string helpers on literal paths, then
// judge_folder on FolderFacts built in memory. Each table row becomes one test, whose TEST_P body
// makes one call and compares the result with the value in the row. The judgement rows start from
// installation(), facts that pass, and swap in another folder or flip one flag, so a failing row
// points at one rule.
struct TextCase {
    std::wstring path;
    std::wstring comparable;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const TextCase &c, std::ostream *out) {
    *out << ::testing::PrintToString(c.path);
}

class ComparableFolder : public ::testing::TestWithParam<TextCase> {};

TEST_P(ComparableFolder, DropsPrefixAndTrailingSeparators) {
    EXPECT_EQ(uninstall::comparable_folder(GetParam().path), GetParam().comparable);
}

// The UNC form must regain its two leading backslashes to match the plain share path. "C:/Apps//"
// has its slashes turned and both trailing ones dropped, and "C:\" ends as "C:", the spelling of a
// drive root in the next table.
INSTANTIATE_TEST_SUITE_P(
    Forms, ComparableFolder,
    ::testing::Values(TextCase{L"\\\\?\\C:\\Apps\\Varuvid\\", L"C:\\Apps\\Varuvid"},
                      TextCase{L"\\\\?\\UNC\\server\\share\\VEK", L"\\\\server\\share\\VEK"},
                      TextCase{L"C:/Apps//", L"C:\\Apps"}, TextCase{L"C:\\", L"C:"},
                      TextCase{L"", L""}));

struct RootCase {
    std::wstring folder;
    bool root;
};

void PrintTo(const RootCase &c, std::ostream *out) {
    *out << ::testing::PrintToString(c.folder);
}

class RootFolder : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootFolder, DrivesSharesAndVolumesAreRoots) {
    EXPECT_EQ(uninstall::names_a_root(GetParam().folder), GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RootFolder,
    ::testing::Values(RootCase{L"C:", true}, RootCase{L"", true},
                      RootCase{L"\\\\server\\share", true}, RootCase{L"\\\\server", true},
                      RootCase{L"Volume{0c5b2a3e-0000-0000-0000-100000000000}", true},
                      RootCase{L"\\\\server\\share\\VEK", false}, RootCase{L"C:\\Apps", false}));

struct InsideCase {
    std::wstring inner;
    std::wstring outer;
    bool inside;
};

void PrintTo(const InsideCase &c, std::ostream *out) {
    *out << ::testing::PrintToString(c.inner) << " in " << ::testing::PrintToString(c.outer);
}

class Containment : public ::testing::TestWithParam<InsideCase> {};

TEST_P(Containment, WholeComponentsAnyCase) {
    EXPECT_EQ(uninstall::is_same_or_inside(GetParam().inner, GetParam().outer), GetParam().inside);
}

// "C:\Users2" starts with the text of "C:\Users" but is no match, since a match must end at a
// whole component. The Vietnamese row needs case folding beyond ASCII. An empty outer path holds
// nothing; otherwise every folder would count as inside it.
INSTANTIATE_TEST_SUITE_P(Pairs, Containment,
                         ::testing::Values(InsideCase{L"C:\\Users\\me\\Downloads", L"C:\\Users",
                                                      true},
                                           InsideCase{L"C:\\Users", L"C:\\Users", true},
                                           InsideCase{L"c:\\users\\ME", L"C:\\USERS\\me", true},
                                           InsideCase{L"C:\\ỨNG DỤNG\\x", L"C:\\ứng dụng", true},
                                           InsideCase{L"C:\\Users2", L"C:\\Users", false},
                                           InsideCase{L"C:\\Users", L"C:\\Users\\me", false},
                                           InsideCase{L"C:\\Users", L"", false}));

// A real installation; each row changes one fact.
FolderFacts installation() {
    FolderFacts facts;
    facts.install_dir = L"C:\\Apps\\Varuvid";
    facts.install_forms = {L"C:\\Apps\\Varuvid"};
    // A folder is refused when it is one of these or holds one, not when it lies inside one:
    // C:\Users holds C:\Users\me and fails, while C:\Program Files\VEK Varuvid passes.
    facts.protected_forms = {L"C:\\Users\\me", L"C:\\Users\\me\\Downloads", L"C:\\Windows",
                             L"C:\\Program Files", L"C:\\Users\\me\\AppData\\Local\\Temp"};
    facts.holds_programs = true;
    return facts;
}

FolderFacts at(const std::wstring &folder, std::vector<std::wstring> forms = {}) {
    FolderFacts facts = installation();
    facts.install_dir = folder;
    // Without explicit forms the folder's text is used unchanged, not passed through
    // comparable_folder. Rows whose comparable form differs, such as "C:\" with "C:", or that
    // resolve elsewhere must list the forms themselves.
    facts.install_forms = forms.empty() ? std::vector<std::wstring>{folder} : forms;
    return facts;
}

struct JudgementCase {
    // Also becomes the test's name suffix, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *name;
    FolderFacts facts;
    FolderVerdict verdict;
};

void PrintTo(const JudgementCase &c, std::ostream *out) {
    *out << c.name;
}

class Judgement : public ::testing::TestWithParam<JudgementCase> {};

TEST_P(Judgement, OnlyARealInstallationPasses) {
    EXPECT_EQ(uninstall::judge_folder(GetParam().facts), GetParam().verdict);
}

FolderFacts cut_short() {
    FolderFacts facts = installation();
    facts.cut_short = true;
    return facts;
}

FolderFacts without_programs() {
    FolderFacts facts = installation();
    facts.holds_programs = false;
    return facts;
}

// A folder path of exactly `length` characters.
std::wstring folder_of_length(std::size_t length) {
    std::wstring folder = L"C:\\Apps\\";
    // Needs a length of at least 8, the size of "C:\Apps\", because the subtraction is unsigned.
    // For 239 it appends 231 letters.
    folder.append(length - folder.size(), L'x');
    return folder;
}

// The length limit in numbers: 239 + 1 backslash + 19 for the program name is 259 and fits; 240
// gives 260 and fails. In the rows with two forms the first one would pass, so they show that a
// single bad form is enough to refuse the folder.
INSTANTIATE_TEST_SUITE_P(
    Facts, Judgement,
    ::testing::Values(
        JudgementCase{"Installation", installation(), FolderVerdict::installation},
        JudgementCase{"InsideProgramFiles", at(L"C:\\Program Files\\VEK Varuvid"),
                      FolderVerdict::installation},
        JudgementCase{"Empty", at(L""), FolderVerdict::unknown_folder},
        JudgementCase{"CutShort", cut_short(), FolderVerdict::unknown_folder},
        JudgementCase{"Percent", at(L"C:\\Apps\\Tools%OS%"), FolderVerdict::expanding_character},
        JudgementCase{"Exclamation", at(L"C:\\Apps\\Tools!OS!"),
                      FolderVerdict::expanding_character},
        JudgementCase{"EndsInABlank", at(L"C:\\Apps\\VEK "), FolderVerdict::trailing_blank_or_dot},
        JudgementCase{"EndsInADot", at(L"C:\\Apps\\VEK."), FolderVerdict::trailing_blank_or_dot},
        JudgementCase{"InsideANameEndingInADot", at(L"C:\\Apps.\\VEK"),
                      FolderVerdict::trailing_blank_or_dot},
        JudgementCase{"InsideANameEndingInABlankLongForm", at(L"\\\\?\\C:\\Apps \\VEK"),
                      FolderVerdict::trailing_blank_or_dot},
        JudgementCase{"DotsInsideANameAreNoEnding", at(L"C:\\Apps\\v1.2 (x86)\\VEK"),
                      FolderVerdict::installation},
        // The longest program name, vek-cleaner-cli.exe, and a backslash must
        // stay under 260 characters.
        JudgementCase{"LongestThatFits", at(folder_of_length(239)), FolderVerdict::installation},
        JudgementCase{"OneCharacterTooLong", at(folder_of_length(240)),
                      FolderVerdict::too_long_for_command},
        JudgementCase{"DriveRoot", at(L"C:\\", {L"C:"}), FolderVerdict::drive_root},
        JudgementCase{"ResolvesToAShare",
                      at(L"C:\\Apps\\Link", {L"C:\\Apps\\Link", L"\\\\server\\share"}),
                      FolderVerdict::drive_root},
        JudgementCase{"IsDownloads", at(L"C:\\Users\\me\\Downloads"), FolderVerdict::own_folder},
        JudgementCase{"IsTempOtherCase", at(L"c:\\users\\ME\\appdata\\local\\temp"),
                      FolderVerdict::own_folder},
        JudgementCase{"HoldsTheProfile", at(L"C:\\Users"), FolderVerdict::own_folder},
        JudgementCase{"IsProgramFiles", at(L"C:\\Program Files"), FolderVerdict::own_folder},
        JudgementCase{"ResolvesToWindows",
                      at(L"C:\\Apps\\Link", {L"C:\\Apps\\Link", L"C:\\Windows"}),
                      FolderVerdict::own_folder},
        JudgementCase{"NoPrograms", without_programs(), FolderVerdict::no_programs}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vek::test
