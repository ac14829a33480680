#include "vek/tools/tuning_tools.hpp"

#include "tools_test_support.hpp"

#include <gtest/gtest.h>

namespace {

using namespace vek::tools;
using Lines = std::vector<std::wstring>;

const std::wstring COPY = L"3f1c0a52-8b6e-4c71-9d02-5a7e2b9c4d10";
const std::wstring BUILT_IN = L"e9a42b02-d5df-448d-aa00-03f14749eb61";
const std::wstring LONG_MESSAGE =
    L"Đã kích hoạt Chế độ Nguồn Hiệu Năng Tối Đa (Ultimate "
    L"Performance)! CPU sẽ hoạt động 100% công suất không bị throttle.";
const std::wstring SHORT_MESSAGE = L"Đã kích hoạt Chế độ Nguồn Ultimate Performance thành công!";

// The fake powercfg prints what the test chose; the runtime's pipe carries it back.
TEST(EnableUltimatePerformance, ActivatesTheCopyThatPowercfgReports) {
    const struct {
        const char *what;
        std::wstring output, activated, message;
    } cases[] = {
        {"several spaces after the colon",
         L"Power Scheme GUID:    " + COPY + L"  (Ultimate Performance)\r\n", COPY, LONG_MESSAGE},
        {"exactly 36 characters left", L"GUID: " + COPY, COPY, LONG_MESSAGE},
        {"35 characters left", L"GUID: " + COPY.substr(0, 35), BUILT_IN, SHORT_MESSAGE},
        {"no colon and space", L"Invalid Parameters -- try \"/?\" for help\r\n", BUILT_IN,
         SHORT_MESSAGE},
        {"no output", L"", BUILT_IN, SHORT_MESSAGE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        vek::test::FakeCommands fakes;
        if (!c.output.empty())
            fakes.print(c.output);

        const ToolResult result = enable_ultimate_performance();

        EXPECT_EQ(fakes.commands(), (Lines{L"powercfg -duplicatescheme " + BUILT_IN,
                                           L"powercfg /setactive " + c.activated}));
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
}

TEST(DuplicatedSchemeGuid, TakesThirtySixCharactersAfterTheFirstColonAndSpaces) {
    const struct {
        std::wstring output;
        std::optional<std::wstring> guid;
    } cases[] = {
        {L"a: b: " + COPY, L"b: " + COPY.substr(0, 33)},  // the first ": " counts
        {L"GUID: \t" + COPY, L"\t" + COPY.substr(0, 35)}, // only U+0020 is skipped
        {L"GUID:" + COPY, std::nullopt},
        {L"GUID:    " + COPY + L"    (x)", COPY},
    };
    for (const auto &c : cases)
        EXPECT_EQ(duplicated_scheme_guid(c.output), c.guid)
            << std::string(c.output.begin(), c.output.end());
}

} // namespace
