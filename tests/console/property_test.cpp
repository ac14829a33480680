// Random inputs from a fixed seed through the option parser, the reading rules
// and the whole console entry, in-process: nothing may crash or hang, and every
// run ends as the rules say.
#include "console_options.hpp"
#include "expected_output.hpp"
#include "in_process_support.hpp"
#include "input_reader.hpp"
#include "temp_tree.hpp"

#include "cli_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace vek::test {
namespace {

using console::CommandLine;
using console::CommandLineOutcome;
using console::parse_command_line;

// Raw mt19937 draws, so the sequence is the same with every standard library.
class Draw {
public:
    // The seed fixes every later draw, so a failing round comes back unchanged on the next run.
    explicit Draw(std::uint32_t seed) : engine(seed) {}
    // Gives 0 to n - 1, so below(7) can be 0 but never 7. n must not be zero, because the
    // remainder would be undefined.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(engine() % n); }
    // Taking the array by reference lets N be deduced from it, so the range follows the table when
    // words are added. One draw is used up, and the result refers into the table itself.
    template <typename T, std::size_t N> const T &pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    std::mt19937 engine;
};

// The last three: an unpaired surrogate (shown as U+FFFD), a fullwidth -p (an
// unknown argument) and a fullwidth 48 (no digit for --min-age).
const wchar_t *const ARGUMENT_WORDS[] = {
    L"-s",          L"--scan", L"-c",           L"--clean",   L"-d",         L"--dry-run",
    L"-p",          L"--path", L"-a",           L"--min-age", L"-h",         L"--help",
    L"24h",         L" 7",     L"-1",           L"abc",       L"4294967296", L"4294967295",
    L"+",           L"",       L"-H",           L"--Help",    L"-sc",        L"--scan=1",
    L"0",           L"-",      L"C:\\no\\such", L"caf\u00e9", L"\xd800",     L"\uff0d\uff50",
    L"\uff14\uff18"};

// The first element is the program name, as in a real argument list, followed by zero to six
// words. Words are drawn independently, so options can repeat, miss their value or take another
// option as their value.
std::vector<std::wstring> random_arguments(Draw &draw) {
    std::vector<std::wstring> args{L"vek-cleaner-cli.exe"};
    const std::size_t n = draw.below(7);
    for (std::size_t i = 0; i < n; ++i)
        args.emplace_back(draw.pick(ARGUMENT_WORDS));
    return args;
}

// Two readings are equal when the outcome, the chosen options, the age and the rejected age text
// all agree. A field added to CommandLine has to be added here too, or the properties below won't
// notice it changing.
bool same(const CommandLine &a, const CommandLine &b) {
    return a.outcome == b.outcome && a.options.scan_requested == b.options.scan_requested &&
           a.options.clean_requested == b.options.clean_requested &&
           a.options.dry_run == b.options.dry_run &&
           a.options.target_path == b.options.target_path && a.min_age_hours == b.min_age_hours &&
           a.bad_min_age_value == b.bad_min_age_value;
}

TEST(Property, OptionParserIgnoresWhatFollowsItsEndAndWhatItDoesNotKnow) {
    Draw draw(20240601);
    for (int round = 0; round < 4000; ++round) {
        const std::vector<std::wstring> args = random_arguments(draw);
        const CommandLine parsed = parse_command_line(args);

        // An unknown argument in front changes nothing.
        std::vector<std::wstring> prefixed = args;
        // The position after begin() keeps the program name at index 0. It is valid in every round
        // because random_arguments puts that name in even when it draws no words.
        prefixed.insert(prefixed.begin() + 1, L"--unknown");
        ASSERT_TRUE(same(parse_command_line(prefixed), parsed)) << ::testing::PrintToString(args);

        // Help and a bad age end the reading: anything after them is never looked at.
        if (parsed.outcome != CommandLineOutcome::run) {
            // Limited to help and a bad age, since a reading that ended in run would go on into
            // the added words. With -h already read, for example, the bad age "-a abc" behind it
            // must not turn help into an error.
            std::vector<std::wstring> longer = args;
            longer.insert(longer.end(), {L"-a", L"abc", L"-h", L"-p"});
            ASSERT_TRUE(same(parse_command_line(longer), parsed)) << ::testing::PrintToString(args);
        }
    }
}

// Numbers separated by blanks and line breaks read one by one give what the
// standard library's conversion of each token gives.
TEST(Property, NumbersReadAsTheyComeMatchTheStandardConversion) {
    Draw draw(7);
    // No separator is empty, so two tokens can't run together into one number. Vertical tab and
    // form feed are included because they count as blanks too.
    const char *const separators[] = {" ", "\n", "\t", "\r\n", "  \n \n", "\v\f"};
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> tokens;
        std::string input;
        const std::size_t n = 1 + draw.below(6);
        for (std::size_t i = 0; i < n; ++i) {
            std::string token;
            // 0 leaves the token unsigned, 1 gives a minus and 2 a plus.
            const std::size_t sign = draw.below(3);
            if (sign == 1)
                token += '-';
            if (sign == 2)
                token += '+';
            // One to twelve digits reach 999999999999 at most. That always fits long long, so
            // strtoll can't overflow, yet it goes well past 32 bits, so both accepted and rejected
            // numbers turn up.
            const std::size_t digits = 1 + draw.below(12);
            for (std::size_t d = 0; d < digits; ++d)
                token += static_cast<char>('0' + draw.below(10));
            tokens.push_back(token);
            input += draw.pick(separators) + token;
        }
        input += draw.pick(separators);
        // Drawn once per round: all tokens of one input are read by the same method.
        const bool as_hours = draw.below(2) == 0;

        console::StringSource source(input);
        console::InputReader reader(source);
        for (const std::string &token : tokens) {
            SCOPED_TRACE(::testing::PrintToString(input) + " token " + token);
            // Base 10 is given outright because tokens may start with zeros: "010" must be ten,
            // not an octal eight.
            const long long value = std::strtoll(token.c_str(), nullptr, 10);
            // For hours the limit is on the size of the number without its sign, so -4294967295 is
            // still accepted while 4294967296 is not.
            const bool magnitude_fits = std::llabs(value) <= 4294967295LL;
            if (as_hours) {
                const auto read = reader.read_hours();
                ASSERT_EQ(read.status == console::ReadStatus::number, magnitude_fits);
                if (magnitude_fits) {
                    // A negative number wraps modulo 2^32: "-1" must read as 4294967295 and
                    // "-4294967295" as 1.
                    ASSERT_EQ(read.value, static_cast<std::uint32_t>(value));
                }
            } else {
                const auto read = reader.read_int32();
                // Here the sign counts: -2147483648 is accepted, 2147483648 is not. A rejected
                // number must still be consumed whole, because the loop expects the next read to
                // start at the next token.
                const bool fits = value >= INT32_MIN && value <= INT32_MAX;
                ASSERT_EQ(read.status == console::ReadStatus::number, fits);
                if (fits) {
                    ASSERT_EQ(read.value, value);
                }
            }
        }
        // The input ends in a separator, so the reader has to skip trailing blanks before it can
        // report the end. Digits left over from an earlier token would show up here as well.
        ASSERT_EQ(reader.read_int32().status, console::ReadStatus::end_of_input);
    }
}

// Mixes menu choices, answers, numbers just outside the 32-bit ranges, broken UTF-8 and a path
// with a blank. The line feed and {TREE} are listed twice to be drawn twice as often; random_input
// puts the real folder in place of {TREE}.
const char *const INPUT_WORDS[] = {
    "0",           "1",          "2",        "3",     "4",           "5",
    "6",           "7",          "-1",       "12abc", "abc",         "y",
    "Y",           "n",          "yes",      " ",     "\n",          "\n",
    "\r\n",        "\t",         "+",        "-",     "48",          "2147483648",
    "-2147483649", "4294967296", "\xff\xfe", "\xc3(", "caf\xc3\xa9", "C:\\no\\such folder",
    "{TREE}",      "{TREE}"};

// Joins up to 23 words, with a line feed after about one in three. The others run together, so "1"
// and "2" may become the choice "12", and a path may have text stuck to it.
std::string random_input(Draw &draw, const std::string &tree) {
    std::string input;
    const std::size_t n = draw.below(24);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string word = draw.pick(INPUT_WORDS);
        input += word == "{TREE}" ? tree : word;
        if (draw.below(3) == 0)
            input += '\n';
    }
    return input;
}

// The search moves on by one character after each hit, so overlapping matches count separately:
// "aa" is found twice in "aaa".
std::size_t occurrences(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(Property, WholeProgramEndsAsTheRulesSayForRandomArgumentsAndInput) {
    // Declared before the system, whose status function holds a reference to it, so the folder
    // outlives that function.
    TempDir tree;
    const std::string tree_text = utf8(tree.path());
    FakeSystem system;
    system.bin = {4096, 2};
    // The real status, but only of the test's own folder: nothing else exists.
    system.status = [&tree](const std::filesystem::path &path) {
        // The comparison is with the exact path, so even a folder inside the tree is answered with
        // error 3, path not found.
        utils::FileStatus status;
        status.result = vek::utils::Win32Result(3);
        if (path == tree.path())
            status.result = vek::utils::Win32Result();
        return status;
    };
    const std::string start = expected_text("{@start}") + "\n";
    const std::string goodbye = expected_text("{@goodbye}");
    const std::string menu_header = "==> MAIN MENU - CHOOSE ACTION";

    Draw draw(424242);
    for (int round = 0; round < 3000; ++round) {
        // Round 0 is included, so the tree exists before the first run.
        if (round % 50 == 0)
            make_junk_tree(tree.path()); // cleans eat the tree; grow it again
        std::vector<std::wstring> args = random_arguments(draw);
        // About half of the missing-folder words become the real tree, so both outcomes are
        // exercised. The extra draw happens only for such a word, because && stops early.
        for (auto &arg : args)
            if (arg == L"C:\\no\\such" && draw.below(2) == 0)
                arg = tree.path().wstring();
        const std::string input = random_input(draw, tree_text);
        SCOPED_TRACE(::testing::PrintToString(args) + " input " + ::testing::PrintToString(input));

        // Made anew for each run, whereas the system and the tree on disk are shared by all
        // rounds.
        auto parts = fake_engine();
        const InProcessRun run = run_in_process(args, input, system, parts);
        ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 1);
        // An output shorter than the start text compares unequal here, which stops the test before
        // substr could throw.
        ASSERT_EQ(run.output.compare(0, start.size(), start), 0);
        const std::string after_start = run.output.substr(start.size());
        if (run.exit_code == 1) {
            // Exactly one error line and nothing run.
            ASSERT_EQ(after_start.rfind("  \x1b[31m[✖] ", 0), 0u);
            ASSERT_EQ(occurrences(after_start, "\n"), 1u);
            ASSERT_EQ(after_start.back(), '\n');
        }
        // The header is printed with each menu, so its count is the number of times the menu was
        // shown.
        const std::size_t passes = occurrences(run.output, menu_header);
        if (passes > 0) {
            ASSERT_EQ(run.exit_code, 0);
            // Every pass but the last takes some input, so the menu always ends.
            ASSERT_LE(passes, input.size() + 1);
            // Without this the subtraction below would wrap round for a short output, and compare
            // would throw instead of failing cleanly.
            ASSERT_GE(run.output.size(), goodbye.size());
            ASSERT_EQ(
                run.output.compare(run.output.size() - goodbye.size(), goodbye.size(), goodbye), 0);
        }
    }
}

} // namespace
} // namespace vek::test
