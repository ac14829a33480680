/*
 * Checks the memory trim from its parts to the whole: the sentence built from given figures, the
 * record built from readings before and after, and then one real call of trim_memory. The real
 * figures cannot be known beforehand, so the last test reads them back out of the sentence and
 * compares them with the record that came with it.
 */
#include "vek/tools/tuning_tools.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace {

using namespace vek::tools;

constexpr std::uint64_t MB = 1024ull * 1024;
constexpr std::uint64_t GB = 1024 * MB;

const std::wstring NOTHING_TRIMMED =
    L"Không thể thu hồi bộ nhớ của tiến trình nào. Vui lòng chạy ứng dụng dưới quyền "
    L"Administrator!";

TEST(MemoryTrimMessage, ShowsTheGainOrElseTheProcessCountAndFailsWithoutATrimmedProcess) {
    // In the 5000 MB row, 734003 bytes are just under 0.7 MB, so one decimal gives 5000.7, and 10
    // MB are about 0.0098 GB, so two decimals give 3.01.
    const struct {
        std::uint64_t freed, available, total;
        std::uint32_t processes;
        std::wstring expected;
    } cases[] = {
        {150 * MB, 8 * GB, 16 * GB, 12,
         L"Đã giải phóng thành công 150.0 MB RAM! (Đang trống 8.00 GB / 16.00 GB)"},
        {0, 8 * GB, 16 * GB, 12,
         L"Đã tối ưu hóa 12 tiến trình hệ thống! RAM trống hiện tại: 8.00 GB / 16.00 GB"},
        {0, 8 * GB, 16 * GB, 1,
         L"Đã tối ưu hóa 1 tiến trình hệ thống! RAM trống hiện tại: 8.00 GB / 16.00 GB"},
        // Rounded at the stated decimals, no digit grouping.
        {5000 * MB + 734003, 3 * GB + 10 * MB, 1536 * GB, 7,
         L"Đã giải phóng thành công 5000.7 MB RAM! (Đang trống 3.01 GB / 1536.00 GB)"},
        // A gain without a trimmed process is other programs' doing.
        {0, 0, 0, 0, NOTHING_TRIMMED},
        {150 * MB, 8 * GB, 16 * GB, 0, NOTHING_TRIMMED},
    };
    for (const auto &c : cases)
        EXPECT_EQ(memory_trim_message(c.freed, c.available, c.total, c.processes), c.expected);
}

TEST(MemoryTrimResult, IsOkWhenAProcessWasTrimmedAndCountsOnlyAGain) {
    // The gain is after minus before, held at 0 when memory shrank: 7 GB minus 8 GB would wrap to
    // a huge number in unsigned arithmetic. With no process trimmed ok is false, yet freed still
    // carries the 150 MB.
    const struct {
        std::uint64_t before, after, total;
        std::uint32_t processes;
        bool ok;
        std::uint64_t freed;
        std::wstring message;
    } cases[] = {
        {8 * GB - 150 * MB, 8 * GB, 16 * GB, 3, true, 150 * MB,
         L"Đã giải phóng thành công 150.0 MB RAM! (Đang trống 8.00 GB / 16.00 GB)"},
        {8 * GB, 8 * GB, 16 * GB, 3, true, 0,
         L"Đã tối ưu hóa 3 tiến trình hệ thống! RAM trống hiện tại: 8.00 GB / 16.00 GB"},
        // Less available afterwards: no gain.
        {8 * GB, 7 * GB, 16 * GB, 3, true, 0,
         L"Đã tối ưu hóa 3 tiến trình hệ thống! RAM trống hiện tại: 7.00 GB / 16.00 GB"},
        {8 * GB - 150 * MB, 8 * GB, 16 * GB, 0, false, 150 * MB, NOTHING_TRIMMED},
        // The enumeration failed and the status was unreadable.
        {0, 0, 0, 0, false, 0, NOTHING_TRIMMED},
    };
    for (const auto &c : cases) {
        const MemoryTrimResult r = memory_trim_result(c.before, c.after, c.total, c.processes);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.freed_bytes, c.freed);
        EXPECT_EQ(r.available_bytes, c.after);
        EXPECT_EQ(r.total_memory_bytes, c.total);
        EXPECT_EQ(r.message, c.message);
    }
}

// The figures of the sentence, read back, are the record's, rounded as stated.
std::wstring rounded(std::uint64_t bytes, std::uint64_t unit, int decimals) {
    wchar_t text[64];
    // The precision is taken from the argument, so 1536 MB with unit GB and 2 decimals gives 1.50.
    // The buffer is ample: the largest 64-bit byte count has 14 digits before the point in MB.
    std::swprintf(text, 64, L"%.*f", decimals,
                  static_cast<double>(bytes) / static_cast<double>(unit));
    return text;
}

TEST(TrimMemory, TrimsAtLeastThisProcessAndTellsTheFiguresItRead) {
    const MemoryTrimResult result = trim_memory();

    // At least this process itself can be opened and trimmed.
    EXPECT_TRUE(result.ok);
    EXPECT_GT(result.total_memory_bytes, 0u);
    EXPECT_LE(result.available_bytes, result.total_memory_bytes);
    // The match holds iterators into result.message, not copies, so result has to stay alive and
    // unchanged until the last group is read.
    std::wsmatch m;
    if (result.freed_bytes > 0) {
        ASSERT_TRUE(std::regex_match(result.message, m,
                                     std::wregex(L"Đã giải phóng thành công (.+) MB RAM! \\(Đang "
                                                 L"trống (.+) GB / (.+) GB\\)")))
            << std::string(result.message.begin(), result.message.end());
        EXPECT_EQ(m[1].str(), rounded(result.freed_bytes, MB, 1));
    } else {
        // The record is not asked for the process count, so the pattern itself demands at least 1
        // by refusing a leading zero.
        ASSERT_TRUE(std::regex_match(result.message, m,
                                     std::wregex(L"Đã tối ưu hóa ([1-9]\\d*) tiến trình hệ thống! "
                                                 L"RAM trống hiện tại: (.+) GB / (.+) GB")))
            << std::string(result.message.begin(), result.message.end());
    }
    // Both patterns put the available and the total figure in groups 2 and 3, so these two checks
    // serve either branch.
    EXPECT_EQ(m[2].str(), rounded(result.available_bytes, GB, 2));
    EXPECT_EQ(m[3].str(), rounded(result.total_memory_bytes, GB, 2));
}

} // namespace
