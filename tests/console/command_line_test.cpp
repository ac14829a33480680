// vek-cleaner-cli.exe run as a process: the options that open the menu, the
// usage and the --min-age values. Nothing here runs a quick scan or clean.
#include "cli_test_support.hpp"
#include "expected_output.hpp"
#include "temp_tree.hpp"

#include "vek/shell_services.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::test {
namespace {

// GoogleTest builds a new fixture object for each test, so the child's temporary folder is not
// shared between tests. Runs inside one test do share it.
class CommandLine : public ::testing::Test {
protected:
    ProcessResult run(const std::vector<std::wstring> &arguments, const std::string &input = {}) {
        return run_cli(arguments, input, temp.path());
    }
    TempDir temp;
};

// $AGE hands the value of AGE to the menu fixture as its first argument, so output_matches needs
// AGE among its values.
constexpr const char *MENU_THEN_GOODBYE = R"({@start}
{@menu:$AGE}{@goodbye})";

TEST_F(CommandLine, NoArgumentsAndEmptyInputShowTheMenuAndSayGoodbye) {
    const ProcessResult r = run({});
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(output_matches(r.output, MENU_THEN_GOODBYE, {{"AGE", "0"}}));
}

TEST_F(CommandLine, ArgumentsThatChooseNoActionOpenTheMenuWithTheirMinimumAge) {
    // A number may be followed by other text (24h gives 24) and may have a space or sign before
    // it; -1 wraps to 2^32 - 1, which is 4294967295. A later value replaces an earlier one, so 5
    // then +6 gives 6, while a last -a with nothing after it leaves the 9 in force. The final row
    // holds spellings that match no option and are passed over.
    const struct {
        std::vector<std::wstring> arguments;
        const char *age;
    } cases[] = {
        {{L"-d"}, "0"},
        {{L"-a", L"48"}, "48"},
        {{L"--min-age", L"24h"}, "24"},
        {{L"-a", L" 7"}, "7"},
        {{L"-a", L"-1"}, "4294967295"},
        {{L"-a", L"5", L"--min-age", L"+6"}, "6"},
        {{L"-a", L"9", L"-a"}, "9"},
        {{L"-p"}, "0"},
        {{L"-H", L"--Help", L"-help", L"--scan=1", L"-sc", L"-p=C:\\", L"--"}, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ProcessResult r = run(c.arguments);
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_TRUE(output_matches(r.output, MENU_THEN_GOODBYE, {{"AGE", c.age}}));
    }
}

TEST_F(CommandLine, HelpPrintsOnlyTheUsageWhereverItStands) {
    // The row with -h before the bad age prints the usage, while the next test has the bad age
    // first and gets the error: of the two, the one further left decides.
    const std::vector<std::wstring> cases[] = {
        {L"-h"},
        {L"--help"},
        {L"-s", L"-a", L"5", L"-h", L"-c"},
        {L"-p", L"C:\\no\\such\\folder", L"--help"},
        {L"-h", L"-a", L"abc"},
    };
    for (const auto &arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        // The input line would answer a menu if one opened; the exact comparison below shows that
        // none did.
        const ProcessResult r = run(arguments, "1\n");
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(r.output, expected_text("{@usage}"));
    }
}

TEST_F(CommandLine, UnusableMinimumAgeEndsWithOneErrorLineAndExitCodeOne) {
    // 4294967296 is 2^32, one more than 32 bits hold, and its negative is refused too, although -1
    // is accepted above. An empty value and a lone sign have no digits to read.
    const struct {
        std::vector<std::wstring> arguments;
        const char *shown;
    } cases[] = {
        {{L"-a", L"abc"}, "abc"},
        {{L"--min-age", L"4294967296"}, "4294967296"},
        {{L"-a", L"-4294967296"}, "-4294967296"},
        {{L"-a", L""}, ""},
        {{L"-a", L"+"}, "+"},
        {{L"-a", L"abc", L"-h"}, "abc"},
        {{L"-s", L"-a", L"x1"}, "x1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ProcessResult r = run(c.arguments);
        EXPECT_EQ(r.exit_code, 1u);
        EXPECT_EQ(r.output, expected_text(R"({@start}
  \e[31m[✖] Invalid value for --min-age: {VALUE} (expected whole hours from 0 to 4294967295)\e[0m
)",
                                          {{"VALUE", c.shown}}));
    }
}

TEST_F(CommandLine, StartWithoutElevationWarnsAboutRestrictedFolders) {
    if (utils::is_running_as_admin())
        GTEST_SKIP() << "this process runs elevated (under Wine every process does); the warning "
                        "is checked in-process in InProcess.StartWithoutAdministratorRightsWarns";
    const ProcessResult r = run({L"-h"});
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(
        r.output,
        expected_text(
            R"({@banner}  \e[93m[⚠] Running without Administrator privileges. Some system folders (e.g. C:\Windows\Temp, Prefetch) may have restricted access.\e[0m
{@usage_text})"));
}

} // namespace
} // namespace vek::test
