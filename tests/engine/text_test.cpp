/*
 * Checks conversion both ways between UTF-8 and wide strings: decoding replaces an invalid byte
 * with U+FFFD and keeps its neighbours, while encoding has a strict form that yields no value for
 * a lone surrogate and a lossy form that writes U+FFFD instead.
 */
#include "vek/text.hpp"

#include <gtest/gtest.h>

namespace {

using vek::utils::from_utf8;

TEST(FromUtf8, EmptyVietnameseAndInvalidBytes) {
    EXPECT_EQ(from_utf8(""), L"");
    // "Thùng rác" and "HỆ THỐNG": two-byte and three-byte sequences.
    EXPECT_EQ(from_utf8("Th\xC3\xB9ng r\xC3\xA1"
                        "c"),
              L"Th\u00F9ng r\u00E1c");
    EXPECT_EQ(from_utf8("H\xE1\xBB\x86 TH\xE1\xBB\x90NG"), L"H\u1EC6 TH\u1ED0NG");
    EXPECT_EQ(from_utf8("\xFF"), L"\uFFFD");
    EXPECT_EQ(from_utf8("a\xFF"
                        "b"),
              L"a\uFFFD"
              L"b");
}

TEST(ToUtf8, StrictRefusesUnpairedSurrogatesLossyReplacesThem) {
    const std::wstring lone = std::wstring(L"a") + wchar_t(0xDC00);
    EXPECT_FALSE(vek::utils::to_utf8_strict(lone).has_value());
    EXPECT_EQ(vek::utils::to_utf8_lossy(lone), "a\xEF\xBF\xBD");
    EXPECT_EQ(vek::utils::to_utf8_strict(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

} // namespace
