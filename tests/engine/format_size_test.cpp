/*
 * Checks the text format_size gives at the edges of each unit, and that it keeps its decimal point
 * when the C locale uses a comma.
 */
#include "vek/format_size.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>

namespace {

struct SizeCase {
    std::uint64_t bytes;
    const char *text;
};

TEST(FormatSize, UnitIsChosenBeforeRoundingInStepsOf1024) {
    // 1048575 is below 1024 x 1024, so it stays in KB although 1023.999 rounds to 1024.00. TB is
    // the last unit, so the largest value runs to 16777216.00.
    const SizeCase cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1073741824, "1.00 GB"},
        {1099511627776, "1.00 TB"},
        {1099511627775, "1024.00 GB"},
        {5 * 1099511627776ULL + 549755813888ULL, "5.50 TB"},
        {std::numeric_limits<std::uint64_t>::max(), "16777216.00 TB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vek::utils::format_size(c.bytes), c.text) << c.bytes;
}

TEST(FormatSize, DecimalMarkIsAPointWhateverTheLocale) {
    // A program may switch the C library to the user's locale (a comma there).
    const char *before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_NUMERIC, "German_Germany.1252") && !std::setlocale(LC_NUMERIC, "de-DE"))
        GTEST_SKIP() << "no German locale in this C library";
    const std::string text = vek::utils::format_size(1536);
    // Restored before the check, so later tests run in the locale they expect.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "1.50 KB");
}

} // namespace
