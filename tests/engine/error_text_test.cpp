/*
 * Checks that system error codes become trimmed message text, and that a code without a message
 * yields a fixed fallback.
 */
#include "vek/error_text.hpp"

#include <gtest/gtest.h>

namespace {

using vek::utils::system_error_text;

TEST(SystemErrorText, KnownCodesAreTrimmedEnglishText) {
    for (unsigned long code : {2ul, 5ul, 32ul, 33ul}) {
        std::string text = system_error_text(code);
        // Fatal, since back() below needs a non-empty string.
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_NE(text, "unknown error") << code;
        const char last = text.back();
        EXPECT_TRUE(last != ' ' && last != '\n' && last != '\r' && last != '\t' && last != '\0')
            << code;
    }
    // Guards against one text serving for all codes.
    EXPECT_NE(system_error_text(32), system_error_text(5));
}

TEST(SystemErrorText, CodeWithoutTextIsUnknownError) {
    EXPECT_EQ(system_error_text(0x2FFFFFFF), "unknown error");
}

} // namespace
