#include "vek/error_text.hpp"
#include "vek/text.hpp"

#include <gtest/gtest.h>

namespace {

using vek::utils::system_error_text;

TEST(SystemErrorText, KnownCodesAreTrimmedEnglishText) {
    for (unsigned long code : {2ul, 5ul, 32ul, 33ul}) {
        std::string text = system_error_text(code);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_NE(text, "unknown error") << code;
        const char last = text.back();
        EXPECT_TRUE(last != ' ' && last != '\n' && last != '\r' && last != '\t' && last != '\0')
            << code;
    }
    EXPECT_NE(system_error_text(32), system_error_text(5));
}

TEST(SystemErrorText, CodeWithoutTextIsUnknownError) {
    EXPECT_EQ(system_error_text(0x2FFFFFFF), "unknown error");
}

TEST(Text, Utf8Conversions) {
    EXPECT_EQ(vek::utils::from_utf8(""), L"");
    EXPECT_EQ(vek::utils::from_utf8("Th\xC3\xB9ng r\xC3\xA1" "c"), L"Th\u00F9ng r\u00E1c");
    EXPECT_EQ(vek::utils::from_utf8("\xFF"), L"\uFFFD");
    const std::wstring lone = std::wstring(L"a") + wchar_t(0xDC00);
    EXPECT_FALSE(vek::utils::to_utf8_strict(lone).has_value());
    EXPECT_EQ(vek::utils::to_utf8_lossy(lone), "a\xEF\xBF\xBD");
    EXPECT_EQ(vek::utils::to_utf8_strict(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

} // namespace
