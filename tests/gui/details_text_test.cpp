// What the details dialog and the report decide without a window: where the
// dialog goes, the letter-case rule of the filter, the summary and the tags.
#include "details_dialog.hpp"
#include "report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vek::test {
namespace {

TEST(DetailsDialogOrigin, CentresOnTheOwnerWithHalvesTruncatedTowardZero) {
    const struct {
        RECT owner;
        POINT origin;
    } cases[] = {
        {{100, 80, 1040, 810}, {170, 160}},  // the main window's size
        {{0, 0, 801, 571}, {0, 0}},          // 1 / 2 is 0
        {{300, 200, 601, 401}, {51, 16}},    // -499 / 2 is -249, not -250
        {{-50, -40, 150, 60}, {-350, -275}}, // off the screen's edge, as it comes
        {{1000, 900, 2900, 1900}, {1550, 1115}},
    };
    for (const auto &test : cases) {
        const POINT origin = gui::details_dialog_origin(test.owner);
        EXPECT_EQ(origin.x, test.origin.x) << test.owner.left;
        EXPECT_EQ(origin.y, test.origin.y) << test.owner.top;
    }
}

TEST(DetailsFilter, LowersOnlyTheLettersAToZ) {
    const struct {
        std::wstring text, lowered;
    } cases[] = {
        {L"ABCXYZ abcxyz", L"abcxyz abcxyz"},
        {L"@[`{", L"@[`{"}, // the neighbours of A, Z, a and z
        {L"ÀÉỆĐ ÄÖ", L"ÀÉỆĐ ÄÖ"},
        {L"C:\\Temp\\Ảnh.TMP", L"c:\\temp\\Ảnh.tmp"},
        {L"", L""},
    };
    for (const auto &test : cases) {
        std::wstring text = test.text;
        gui::lower_ascii_letters(text);
        EXPECT_EQ(text, test.lowered);
    }
}

TEST(DetailsSummary, JoinsTheTotalsWithoutDigitGrouping) {
    EXPECT_EQ(gui::details_summary_text(12345678, 1073741824, 9876543, 0, 12),
              L"Tổng số tệp: 12345678 • Đã dọn: 9876543 (1.00 GB) • Bỏ qua đang mở: 0 • "
              L"Thiếu quyền: 12");
}

utils::ScanItem outcome(bool cleaned, utils::SkipReason reason) {
    utils::ScanItem item;
    item.cleaned = cleaned;
    item.reason = reason;
    return item;
}

TEST(ReportTag, IsTestedInItsOrder) {
    using utils::SkipReason;
    const struct {
        utils::ScanItem item;
        std::string_view tag;
    } cases[] = {
        {outcome(true, SkipReason::none), "[ĐÃ DỌN]"},
        {outcome(true, SkipReason::in_use), "[ĐÃ DỌN]"},
        {outcome(false, SkipReason::in_use), "[ĐANG MỞ]"},
        {outcome(false, SkipReason::access_denied), "[THIẾU QUYỀN]"},
        {outcome(false, SkipReason::other), "[CHỜ DỌN]"}, // its failure text is not written
        {outcome(false, SkipReason::none), "[CHỜ DỌN]"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(gui::report_tag(test.item), test.tag) << &test - cases;
}

TEST(ReportText, KeepsTheLineOfANameWithoutAUtf8Form) {
    utils::ScanItem item;
    item.path = std::wstring(L"C:\\bad") + wchar_t(0xD800) + L".tmp"; // an unpaired surrogate
    item.size = 3;
    const std::string text = gui::report_text({item}, 0, 0, 0, 0);
    const std::string last = "[CHỜ DỌN] [3 B] C:\\bad\xEF\xBF\xBD.tmp\r\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

} // namespace
} // namespace vek::test
