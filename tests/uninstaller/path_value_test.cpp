// The installation folder taken out of a `Path` value: the text rules, then
// the registry value itself in a scratch key of the test's own.
#include "path_value.hpp"

#include "prefix_state.hpp"

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace vek::test {
namespace {

using uninstall::path_without_folder;
using uninstall::PathEdit;
using uninstall::remove_folder_from_path_value;

// Written without a trailing separator, so that the cases can add one. Its length, 15 characters,
// enters the sums in path_of_bytes and in the full-buffer case.
constexpr const wchar_t *FOLDER = L"C:\\Apps\\Varuvid";

struct TextCase {
    const char *name;
    std::wstring path;
    std::wstring folder;
    std::wstring expected;
};

// GoogleTest finds this by the argument's type and calls it to print the parameter of a failed
// case; without it the report would show the struct's raw bytes.
void PrintTo(const TextCase &c, std::ostream *out) {
    *out << c.name;
}

class PathText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PathText, KeepsEveryOtherEntryAsWritten) {
    const TextCase &c = GetParam();
    EXPECT_EQ(path_without_folder(c.path, c.folder), c.expected);
}

// The first row splits into five entries, two of them empty; the folder matches despite its small
// letters and final backslash, so C:\Windows and D:\Tools are left with one semicolon between
// them. In OnlyAToZIgnoreCase the first entry stays because ứ and Ứ count as different letters,
// while the second differs from the folder only in v and V and goes. A leading or trailing blank
// is part of an entry and makes it another path.
INSTANTIATE_TEST_SUITE_P(
    Entries, PathText,
    ::testing::Values(
        TextCase{"EmptyEntriesAndOtherCaseGo", L"C:\\Windows;;c:\\apps\\varuvid\\;D:\\Tools;",
                 FOLDER, L"C:\\Windows;D:\\Tools"},
        TextCase{"SubFolderStaysSlashFormGoesBlankStays",
                 L"C:\\Apps\\Varuvid\\bin;C:/Apps/Varuvid/; C:\\Apps\\Varuvid", FOLDER,
                 L"C:\\Apps\\Varuvid\\bin; C:\\Apps\\Varuvid"},
        TextCase{"OnlyTheFolderLeavesNothing", L"C:\\Apps\\Varuvid", FOLDER, L""},
        TextCase{"EveryTrailingSeparatorIgnored", L"C:\\Apps\\Varuvid\\\\//;X:\\", FOLDER, L"X:\\"},
        TextCase{"FolderWithTrailingSeparator", L"A;C:\\Apps\\Varuvid", L"C:\\Apps\\Varuvid\\",
                 L"A"},
        TextCase{"TrailingBlankAndLongerNamesStay",
                 L"C:\\Apps\\Varuvid ;C:\\Apps\\Varuvid2;C:\\Apps", FOLDER,
                 L"C:\\Apps\\Varuvid ;C:\\Apps\\Varuvid2;C:\\Apps"},
        TextCase{"NothingToDropStillTidied", L";;D:\\Tools;;E:\\Bin;", FOLDER,
                 L"D:\\Tools;E:\\Bin"},
        TextCase{"OnlyAToZIgnoreCase", L"c:\\ứng dụng\\VARUVID;C:\\Ứng dụng\\varuvid",
                 L"C:\\Ứng dụng\\Varuvid", L"c:\\ứng dụng\\VARUVID"},
        TextCase{"EmptyValue", L"", FOLDER, L""}),
    [](const auto &info) { return std::string(info.param.name); });

// A value as stored: its type and bytes.
struct StoredValue {
    DWORD type;
    std::vector<BYTE> bytes;
};

// The length comes from text.size() and not from a search for the end, so NULs inside the text are
// stored too. The closing NUL is two zero bytes: C:\Windows, 10 characters, gives 22 bytes with it
// and 20 without.
StoredValue text_value(DWORD type, const std::wstring &text, bool with_nul = true) {
    const auto *begin = reinterpret_cast<const BYTE *>(text.data());
    std::vector<BYTE> bytes(begin, begin + text.size() * sizeof(wchar_t));
    if (with_nul)
        bytes.insert(bytes.end(), sizeof(wchar_t), 0);
    return {type, bytes};
}

// D:\xxx…x;C:\Apps\Varuvid filling `bytes` (an even number) with no NUL.
std::wstring path_of_bytes(std::size_t bytes) {
    const std::wstring tail = std::wstring(L";") + FOLDER;
    return L"D:\\" + std::wstring(bytes / sizeof(wchar_t) - 3 - tail.size(), L'x') + tail;
}

struct ValueCase {
    const char *name;
    std::optional<StoredValue> before;
    std::optional<StoredValue> after;
    PathEdit edit = PathEdit::rewritten;
};

void PrintTo(const ValueCase &c, std::ostream *out) {
    *out << c.name;
}

class PathValue : public ::testing::TestWithParam<ValueCase> {
protected:
    // Creates the key even for a case without a value, so that a missing value is tested apart
    // from a missing key.
    void SetUp() override {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }

    // The process number keeps test runs that share the user's registry at the same time out of
    // each other's key.
    const std::wstring key_ =
        L"Software\\VEK Varuvid Tests\\path-" + std::to_wstring(GetCurrentProcessId());
};

TEST_P(PathValue, IsRewrittenWithItsTypeOrLeftAsItIs) {
    const ValueCase &c = GetParam();
    if (c.before) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), L"Path", c.before->type,
                                  c.before->bytes.data(),
                                  static_cast<DWORD>(c.before->bytes.size())),
                  ERROR_SUCCESS);
    }

    EXPECT_EQ(remove_folder_from_path_value(HKEY_CURRENT_USER, key_.c_str(), FOLDER), c.edit);

    const auto after = read_value(HKEY_CURRENT_USER, key_.c_str(), L"Path");
    // Must end the test on a mismatch, as the lines below read both optionals once `after` holds a
    // value.
    ASSERT_EQ(after.has_value(), c.after.has_value());
    if (after) {
        EXPECT_EQ(after->type, c.after->type);
        EXPECT_EQ(after->data, c.after->bytes);
    }
}

// The explicit lengths 26 and 31 carry the literals past their inner NULs, where a plain
// constructor would stop; 26 also takes in the first literal's own closing NUL. The full-buffer
// case stores 32768 characters and expects the first 32752, that is all but the semicolon and the
// 15 of the folder. One character more, 65538 bytes, must give `failed` and leave the bytes alone.
INSTANTIATE_TEST_SUITE_P(
    Registry, PathValue,
    ::testing::Values(
        ValueCase{"PlainStringStaysPlain", text_value(REG_SZ, L"C:\\Windows;C:\\Apps\\Varuvid"),
                  text_value(REG_SZ, L"C:\\Windows")},
        ValueCase{"ExpandableStaysExpandable",
                  text_value(REG_EXPAND_SZ, L"%SystemRoot%;C:\\Apps\\Varuvid\\;"),
                  text_value(REG_EXPAND_SZ, L"%SystemRoot%")},
        ValueCase{"OnlyTheFolderBecomesEmptyText", text_value(REG_SZ, L"C:\\Apps\\Varuvid"),
                  text_value(REG_SZ, L"")},
        ValueCase{"MissingValueIsNotCreated", std::nullopt, std::nullopt, PathEdit::absent},
        // No text the environment reads: its bytes stay as they are.
        ValueCase{"BinaryValueIsLeftAsItIs", StoredValue{REG_BINARY, {'C', 0, ':'}},
                  StoredValue{REG_BINARY, {'C', 0, ':'}}, PathEdit::absent},
        ValueCase{"MultiStringValueIsLeftAsItIs",
                  text_value(REG_MULTI_SZ, std::wstring(L"C:\\Apps\\Varuvid\0D:\\Tools\0", 26)),
                  text_value(REG_MULTI_SZ, std::wstring(L"C:\\Apps\\Varuvid\0D:\\Tools\0", 26)),
                  PathEdit::absent},
        ValueCase{"TextEndsAtItsFirstNul",
                  text_value(REG_SZ, std::wstring(L"C:\\Apps\\Varuvid;D:\\Tools\0E:\\Old", 31)),
                  text_value(REG_SZ, L"D:\\Tools")},
        ValueCase{"FullBufferWithoutNulIsReadToItsLastCharacter",
                  text_value(REG_EXPAND_SZ, path_of_bytes(65536), false),
                  text_value(REG_EXPAND_SZ,
                             path_of_bytes(65536).substr(0, 32768 - 1 - std::wcslen(FOLDER)))},
        ValueCase{"LargerThanTheBufferIsLeftUntouched",
                  text_value(REG_EXPAND_SZ, path_of_bytes(65538), false),
                  text_value(REG_EXPAND_SZ, path_of_bytes(65538), false), PathEdit::failed}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PathValueKey, MissingKeyIsNotCreated) {
    const std::wstring key =
        L"Software\\VEK Varuvid Tests\\missing-" + std::to_wstring(GetCurrentProcessId());
    // A missing key gives the same answer as a missing value; the open that follows shows that the
    // call did not create the key on its way.
    EXPECT_EQ(remove_folder_from_path_value(HKEY_CURRENT_USER, key.c_str(), FOLDER),
              PathEdit::absent);
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened),
              ERROR_FILE_NOT_FOUND);
}

} // namespace
} // namespace vek::test
