/*
 * Checks how the power plan tool duplicates a scheme, reads the new GUID from what powercfg prints
 * and activates either that copy or the built-in scheme. The first tests run the whole tool
 * against a fake powercfg and compare its two command lines, the result and the message. Passing a
 * SystemCommands from commands_ending to the detail overload lets them choose how a command ends.
 * The last test calls the GUID parser directly with near misses that a loose check would accept.
 */
#include "vek/tools/tuning_tools.hpp"

#include "tools_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cwctype>
#include <utility>

namespace {

using namespace vek::tools;
using Lines = std::vector<std::wstring>;

// An arbitrary GUID that differs from the built-in one, so the log shows which of the two was
// activated.
const std::wstring COPY = L"3f1c0a52-8b6e-4c71-9d02-5a7e2b9c4d10";
// Both the source of the duplicate command and the scheme activated when no copy can be read.
const std::wstring BUILT_IN = L"e9a42b02-d5df-448d-aa00-03f14749eb61";
// Reported when the copy was activated; the short message below belongs to the built-in scheme.
const std::wstring LONG_MESSAGE =
    L"Đã kích hoạt Chế độ Nguồn Hiệu Năng Tối Đa (Ultimate "
    L"Performance)! CPU sẽ hoạt động 100% công suất không bị throttle.";
const std::wstring SHORT_MESSAGE = L"Đã kích hoạt Chế độ Nguồn Ultimate Performance thành công!";

// The fake powercfg prints what the test chose; the runtime's pipe carries it back.
TEST(EnableUltimatePerformance, ActivatesTheCopyThatPowercfgReports) {
    // The parser needs 36 characters after the colon and spaces. One fewer falls back to the
    // built-in scheme, and so does text of the right length that is no GUID: 30 characters of the
    // copy and the six of " & del" make 36, yet none of it may reach the second command line.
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
        {"36 characters that are no GUID",
         L"Error: " + COPY.substr(0, 30) + L" & del /q C:\\*.*\r\n", BUILT_IN, SHORT_MESSAGE},
        {"no output", L"", BUILT_IN, SHORT_MESSAGE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        vek::test::FakeCommands fakes;
        // For the empty case the variable stays unset, so the fake prints nothing.
        if (!c.output.empty())
            fakes.print(c.output);

        const ToolResult result = enable_ultimate_performance();

        EXPECT_EQ(fakes.commands(), (Lines{L"powercfg -duplicatescheme " + BUILT_IN,
                                           L"powercfg /setactive " + c.activated}));
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
}

// The activation decides: a copy or the built-in scheme that powercfg did not
// activate is a failure, whichever way its command ended.
TEST(EnableUltimatePerformance, IsDoneOnlyWhenTheActivationEndedInTimeWithExitCodeZero) {
    using vek::test::Ending;
    const std::wstring failed = L"Không thể kích hoạt Chế độ Nguồn Ultimate Performance. Vui lòng "
                                L"chạy ứng dụng dưới quyền Administrator!";
    const std::wstring duplicate = L"powercfg -duplicatescheme " + BUILT_IN;
    // With exit_non_zero the duplicate command exits with 1 as well, yet the copy it printed is
    // still activated: the tool goes by the output there, and by the exit code only for the
    // activation.
    const struct {
        Ending ending;
        bool copy_reported;
        Lines commands;
        bool ok;
        std::wstring message;
    } cases[] = {
        {Ending::exit_zero, true, {duplicate, L"powercfg /setactive " + COPY}, true, LONG_MESSAGE},
        {Ending::exit_zero,
         false,
         {duplicate, L"powercfg /setactive " + BUILT_IN},
         true,
         SHORT_MESSAGE},
        {Ending::exit_non_zero, true, {duplicate, L"powercfg /setactive " + COPY}, false, failed},
        {Ending::exit_non_zero,
         false,
         {duplicate, L"powercfg /setactive " + BUILT_IN},
         false,
         failed},
        {Ending::time_out, true, {duplicate, L"powercfg /setactive " + COPY}, false, failed},
        {Ending::time_out, false, {duplicate, L"powercfg /setactive " + BUILT_IN}, false, failed},
        // Without powercfg nothing is printed either, so the built-in scheme is tried.
        {Ending::not_found, true, {}, false, failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(vek::test::name_of(c.ending)) +
                     (c.copy_reported ? ", copy reported" : ", no copy"));
        vek::test::FakeCommands fakes;
        if (c.copy_reported)
            fakes.print(L"Power Scheme GUID: " + COPY + L"  (Ultimate Performance)\r\n");

        // The match "/setactive" makes the activation alone run into the limit in the time-out
        // cases; the duplicate still ends and prints its copy.
        const ToolResult result = vek::tools::detail::enable_ultimate_performance(
            vek::test::commands_ending(fakes, c.ending, L"/setactive"));

        EXPECT_EQ(fakes.commands(), c.commands);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.message, c.message);
    }
}

// A duplicate that does not end would hold the window's thread: it is given up
// at the limit, before the fake prints its copy, and the built-in scheme is
// activated.
TEST(EnableUltimatePerformance, ADuplicateThatDoesNotEndIsGivenUpAtTheLimit) {
    vek::test::FakeCommands fakes;
    // The copy is set up although it must not be used: had the tool waited for the fake, it would
    // activate this copy and the checks below would fail.
    fakes.print(L"Power Scheme GUID: " + COPY + L"  (Ultimate Performance)\r\n");
    const auto system =
        vek::test::commands_ending(fakes, vek::test::Ending::time_out, L"-duplicatescheme");
    // The clock starts after the set-up, so that only the tool's own time is measured.
    const auto start = std::chrono::steady_clock::now();

    const ToolResult result = vek::tools::detail::enable_ultimate_performance(system);

    // The fake sleeps 3000 ms and the limit is 500 ms. Anything under 2500 ms shows that the sleep
    // was cut off, and leaves about two seconds for slow process starts.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(fakes.commands(), (Lines{L"powercfg -duplicatescheme " + BUILT_IN,
                                       L"powercfg /setactive " + BUILT_IN}));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, SHORT_MESSAGE);
}

TEST(DuplicatedSchemeGuid, TakesAGuidOfThirtySixCharactersAfterTheFirstColonAndSpaces) {
    std::wstring upper = COPY;
    for (wchar_t &c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    std::wstring hyphen_moved = COPY;
    // Swaps the first hyphen with the digit after it, giving 3f1c0a528-b6e-... The length and the
    // characters stay the same, so only a check of the hyphen positions can refuse it.
    std::swap(hyphen_moved[8], hyphen_moved[9]);
    std::wstring not_hex = COPY;
    // Index 35 is the last of the 36 characters, so this fails only if the check runs to the very
    // end.
    not_hex[35] = L'g';
    // Text after the 36 characters is ignored, and upper case is returned as it came. The
    // fullwidth zero is a digit in Unicode but no hexadecimal digit in a GUID, so the check must
    // go by ASCII.
    const struct {
        std::wstring output;
        std::optional<std::wstring> guid;
    } cases[] = {
        {L"GUID:    " + COPY + L"    (x)", COPY},
        {L"GUID: " + upper, upper},
        {L"a: " + COPY + L": x", COPY},
        {L"a: b: " + COPY, std::nullopt},   // the first ": " counts
        {L"GUID: \t" + COPY, std::nullopt}, // only U+0020 is skipped
        {L"GUID:" + COPY, std::nullopt},
        {L"GUID: " + hyphen_moved, std::nullopt},
        {L"GUID: " + not_hex, std::nullopt},
        {L"GUID: " + std::wstring(36, L'-'), std::nullopt},
        {L"GUID: {" + COPY + L"}", std::nullopt},
        {L"GUID: " + COPY.substr(0, 35) + L"\uff10", std::nullopt}, // fullwidth 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(duplicated_scheme_guid(c.output), c.guid)
            << std::string(c.output.begin(), c.output.end());
}

} // namespace
