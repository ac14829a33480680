#include "vek/tools/tuning_tools.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace vek::tools;

constexpr std::uint64_t MB = 1024ull * 1024;
constexpr std::uint64_t GB = 1024 * MB;

TEST(MemoryTrimMessage, ShowsTheGainOrElseTheProcessCount) {
    const struct {
        std::uint64_t freed, available, total;
        std::uint32_t processes;
        std::wstring expected;
    } cases[] = {
        {150 * MB, 8 * GB, 16 * GB, 12,
         L"Đã giải phóng thành công 150.0 MB RAM! (Đang trống 8.00 GB / 16.00 GB)"},
        {0, 8 * GB, 16 * GB, 12,
         L"Đã tối ưu hóa 12 tiến trình hệ thống! RAM trống hiện tại: 8.00 GB / 16.00 GB"},
        {0, 0, 0, 0, L"Đã tối ưu hóa 0 tiến trình hệ thống! RAM trống hiện tại: 0.00 GB / 0.00 GB"},
        // Rounded at the stated decimals, no digit grouping.
        {5000 * MB + 734003, 3 * GB + 10 * MB, 1536 * GB, 7,
         L"Đã giải phóng thành công 5000.7 MB RAM! (Đang trống 3.01 GB / 1536.00 GB)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(memory_trim_message(c.freed, c.available, c.total, c.processes), c.expected);
}

TEST(TrimMemory, ReportsTheFiguresItRead) {
    const MemoryTrimResult result = trim_memory();

    EXPECT_TRUE(result.ok);
    EXPECT_GT(result.total_memory_bytes, 0u);
    EXPECT_LE(result.available_bytes, result.total_memory_bytes);
    if (result.freed_bytes > 0) {
        EXPECT_EQ(result.message, memory_trim_message(result.freed_bytes, result.available_bytes,
                                                      result.total_memory_bytes, 0));
        return;
    }
    std::wsmatch match;
    ASSERT_TRUE(std::regex_match(result.message, match, std::wregex(L"Đã tối ưu hóa (\\d+) .*")));
    const auto processes = static_cast<std::uint32_t>(std::stoul(match[1].str()));
    // At least this process itself can be opened and trimmed.
    EXPECT_GE(processes, 1u);
    EXPECT_EQ(result.message,
              memory_trim_message(0, result.available_bytes, result.total_memory_bytes, processes));
}

} // namespace
