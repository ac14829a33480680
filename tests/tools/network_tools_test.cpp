/*
 * Checks the command lines, result fields and Vietnamese messages of the DNS and network reset
 * tools, with fake programs standing in for netsh and ipconfig. A test builds a FakeCommands, sets
 * the failures it wants, calls the tool and compares the log of the fakes with an expected list.
 * The small builders spell out the command lines apart from the tool, so a changed word or order
 * shows up as a mismatch. The fakes must exist before the tool is called, because building them
 * redirects PATH and the log.
 */
#include "vek/tools/network_tools.hpp"

#include "tools_test_support.hpp"
#include "vek/tools/adapters.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace vek::tools;
using vek::test::commands_ending;
using vek::test::Ending;
using vek::test::FakeCommands;
using Lines = std::vector<std::wstring>;

const std::wstring FAILED =
    L"Không thể cập nhật DNS. Vui lòng chạy ứng dụng dưới quyền Administrator!";
const std::wstring FLUSH = L"ipconfig /flushdns";

std::wstring applied_message(const std::wstring &label, int count) {
    return L"Đã áp dụng thành công " + label + L" cho " + std::to_wstring(count) +
           L" kết nối mạng!";
}

// The word " static " occurs in this line and not in the one for the secondary server. The failure
// tests below match on it to make the primary command fail while the secondary one succeeds.
std::wstring set_primary(const std::wstring &name, const std::wstring &server) {
    return L"netsh interface ipv4 set dns name=\"" + name + L"\" static " + server + L" primary";
}
std::wstring add_secondary(const std::wstring &name, const std::wstring &server) {
    return L"netsh interface ipv4 add dns name=\"" + name + L"\" " + server + L" index=2";
}
// DHCP takes one command per adapter, where a preset with servers takes two.
std::wstring set_dhcp(const std::wstring &name) {
    return L"netsh interface ipv4 set dns name=\"" + name + L"\" dhcp";
}

struct PresetCase {
    const char *name;
    DnsPreset preset;
    std::wstring label, primary, secondary; // no servers: DHCP
};

// GoogleTest finds this through the namespace of PresetCase, so it must stay beside the type;
// without it a failing case would be printed as raw bytes.
void PrintTo(const PresetCase &c, std::ostream *out) {
    *out << c.name;
}

class ApplyDnsPreset : public testing::TestWithParam<PresetCase> {};

// A name with blanks and Vietnamese letters stays one quoted argument, as is.
TEST_P(ApplyDnsPreset, RunsTheNetshLinesForEachAdapterThenFlushesOnce) {
    const PresetCase &p = GetParam();
    // Two adapters tell one flush at the end from one flush per adapter: a preset with servers
    // gives 2 * 2 + 1 = 5 lines, DHCP gives 2 + 1 = 3.
    const Lines adapters = {L"Wi-Fi", L"Kết nối mạng 2"};
    FakeCommands fakes;

    const DnsApplyResult result = apply_dns_preset(p.preset, adapters);

    Lines expected;
    for (const auto &name : adapters) {
        if (p.primary.empty()) {
            expected.push_back(set_dhcp(name));
        } else {
            expected.push_back(set_primary(name, p.primary));
            expected.push_back(add_secondary(name, p.secondary));
        }
    }
    expected.push_back(FLUSH);
    // The whole list is compared in order, so this also proves that each adapter is finished
    // before the next and that the flush comes last.
    EXPECT_EQ(fakes.commands(), expected);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.applied_adapters, adapters);
    EXPECT_EQ(result.message, applied_message(p.label, 2));
    // The label offered by the preset table and the one inside the message must be the same text.
    EXPECT_EQ(dns_preset_info(p.preset)->label, p.label);
}

// The name of each case becomes part of the test's name, where GoogleTest takes only letters,
// digits and underscores; the label could not serve for that.
INSTANTIATE_TEST_SUITE_P(
    Presets, ApplyDnsPreset,
    testing::Values(
        PresetCase{"Cloudflare", DNS_PRESET_CLOUDFLARE,
                   L"Cloudflare DNS (1.1.1.1 · 1.0.0.1 - Tốc độ cao & Riêng tư)", L"1.1.1.1",
                   L"1.0.0.1"},
        PresetCase{"Google", DNS_PRESET_GOOGLE,
                   L"Google Public DNS (8.8.8.8 · 8.8.4.4 - Ổn định toàn cầu)", L"8.8.8.8",
                   L"8.8.4.4"},
        PresetCase{"AdGuard", DNS_PRESET_ADGUARD,
                   L"AdGuard DNS (94.140.14.14 · 94.140.15.15 - Chặn Quảng Cáo & Web Độc)",
                   L"94.140.14.14", L"94.140.15.15"},
        PresetCase{"Quad9", DNS_PRESET_QUAD9,
                   L"Quad9 DNS (9.9.9.9 · 149.112.112.112 - Chống Lừa Đảo Phishing)", L"9.9.9.9",
                   L"149.112.112.112"},
        PresetCase{"Dhcp", DNS_PRESET_DHCP, L"DNS Mặc Định Nhà Mạng (DHCP Automatic)", L"", L""}),
    [](const testing::TestParamInfo<PresetCase> &info) { return std::string(info.param.name); });

TEST(ApplyDnsPresetCounting, CountsOnlyAdaptersWhosePrimaryCommandSucceeded) {
    FakeCommands fakes;
    fakes.fail_when(L"name=\"Ethernet 2\" static");
    const Lines adapters = {L"Wi-Fi", L"Ethernet 2"};

    const DnsApplyResult result = apply_dns_preset(DNS_PRESET_GOOGLE, adapters);

    // Two adapters with two commands each and one flush: the secondary server is still sent to the
    // adapter whose primary command failed. That success does not count, so the message says 1 and
    // the result is still ok.
    EXPECT_EQ(fakes.commands().size(), 5u);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.applied_adapters, Lines{L"Wi-Fi"});
    EXPECT_EQ(result.message,
              applied_message(L"Google Public DNS (8.8.8.8 · 8.8.4.4 - Ổn định toàn cầu)", 1));
}

TEST(ApplyDnsPresetCounting, NothingCountedGivesTheFailureSentenceAndStillFlushes) {
    const struct {
        const char *what;
        DnsPreset preset;
        // Without a value the fakes keep their default exit code 0, and only the pattern decides
        // what fails.
        std::optional<int> exit_code;
        // Left empty, no pattern is set and the exit code applies to every command.
        std::wstring fail_match;
    } cases[] = {
        {"every netsh fails", DNS_PRESET_DHCP, 1, L""},
        {"every netsh fails", DNS_PRESET_CLOUDFLARE, 1, L""},
        {"only the secondary servers are set", DNS_PRESET_QUAD9, std::nullopt, L" static "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeCommands fakes;
        if (c.exit_code)
            fakes.exit_with(*c.exit_code);
        if (!c.fail_match.empty())
            fakes.fail_when(c.fail_match);

        const DnsApplyResult result = apply_dns_preset(c.preset, Lines{L"Wi-Fi", L"Ethernet"});

        // The log is read once and kept, so that the begin and end iterators given to std::count
        // belong to the same vector.
        const Lines commands = fakes.commands();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.applied_adapters.empty());
        EXPECT_EQ(result.message, FAILED);
        // This must stop the test on an empty log, because back() on an empty vector is undefined.
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back(), FLUSH);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), FLUSH), 1);
    }
}

TEST(ApplyDnsPresetSafety, NameThatWouldBreakItsQuotesIsNeverPassedToNetsh) {
    FakeCommands fakes;
    // The first name closes its quotes early and would add a server and a second command of its
    // own. The second ends in a backslash, which would escape the closing quote: name="Share\"
    // dhcp. Both are skipped without failing the call, and the plain name after them is still
    // handled.
    const Lines adapters = {L"Wi-Fi\" static 6.6.6.6 primary & rem \"", L"Share\\", L"Wi-Fi"};

    const DnsApplyResult result = apply_dns_preset(DNS_PRESET_DHCP, adapters);

    EXPECT_EQ(fakes.commands(), (Lines{set_dhcp(L"Wi-Fi"), FLUSH}));
    EXPECT_EQ(result.applied_adapters, Lines{L"Wi-Fi"});
    EXPECT_EQ(result.message, applied_message(L"DNS Mặc Định Nhà Mạng (DHCP Automatic)", 1));
}

TEST(ApplyDnsPresetSafety, SafeNamesAreThoseThatCannotEndTheirQuotes) {
    // A quote anywhere is refused, a backslash only at the end: in a\b it does not stand before a
    // quote. The empty name passes, since it gives a closed pair of quotes.
    const struct {
        std::wstring_view name;
        bool safe;
    } cases[] = {
        {L"Ethernet 2", true}, {L"a\\b", true},     {L"", true},
        {L"x\"y", false},      {L"Share\\", false}, {L"\"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_safe_adapter_name(c.name), c.safe)
            << std::string(c.name.begin(), c.name.end());
}

TEST(ApplyDnsPresetSystem, UsesTheSystemAdapterList) {
    // The list is taken before the call as the expected value, so the test needs a machine whose
    // adapters stay the same meanwhile, and at least one of them for front().
    const Lines adapters = list_active_adapters();
    FakeCommands fakes;

    const DnsApplyResult result = apply_dns_preset(DNS_PRESET_QUAD9);

    const Lines commands = fakes.commands();
    // The Quad9 preset has two servers, so every adapter takes two commands, plus one flush.
    ASSERT_EQ(commands.size(), 2 * adapters.size() + 1);
    EXPECT_EQ(commands.front(), set_primary(adapters.front(), L"9.9.9.9"));
    EXPECT_EQ(result.applied_adapters, adapters);
}

TEST(FlushDns, SucceedsOnlyWhenIpconfigEndedInTimeWithExitCodeZero) {
    const std::wstring done = L"Đã làm trống và làm mới bộ nhớ đệm DNS Resolver Cache!";
    const std::wstring failed = L"Không thể làm trống bộ nhớ đệm DNS Resolver Cache. Vui lòng "
                                L"chạy ứng dụng dưới quyền Administrator!";
    // A new FakeCommands in each round gives each ending its own log and settings.
    for (const Ending ending :
         {Ending::exit_zero, Ending::exit_non_zero, Ending::time_out, Ending::not_found}) {
        SCOPED_TRACE(name_of(ending));
        FakeCommands fakes;
        const ToolResult result = detail::flush_dns(commands_ending(fakes, ending));
        // A program that was not found leaves no log line. A timed-out one does, so the fake
        // writes its line before it sleeps.
        EXPECT_EQ(fakes.commands(), ending == Ending::not_found ? Lines{} : Lines{FLUSH});
        EXPECT_EQ(result.ok, ending == Ending::exit_zero);
        EXPECT_EQ(result.message, result.ok ? done : failed);
    }
    // The program's own wiring: the real runner and the fake's exit code.
    FakeCommands fakes;
    // A code other than 0 and 1 shows that any non-zero code tried here counts as failure, not
    // just 1.
    fakes.exit_with(5);
    EXPECT_EQ(flush_dns().message, failed);
    EXPECT_EQ(fakes.commands(), Lines{FLUSH});
}

TEST(ResetNetworkStack, RunsBothResetsAndAFlushAndSucceedsOnlyWhenBothResetsDid) {
    const std::wstring done =
        L"Đã thiết lập lại (Reset) hoàn toàn Winsock & IP Stack. Mạng đã được tối ưu!";
    const std::wstring failed = L"Không thể thiết lập lại Winsock & IP Stack. Vui lòng chạy ứng "
                                L"dụng dưới quyền Administrator!";
    const struct {
        const char *what;
        int exit_code;
        std::wstring fail_match;
        // The two resets decide the result; a failed flush on its own leaves it ok.
        bool ok;
    } cases[] = {
        {"every command succeeds", 0, L"", true},
        {"only the flush fails", 0, L"flushdns", true},
        {"every command fails", 1, L"", false},
        {"only the Winsock reset fails", 0, L"winsock", false},
        {"only the IP reset fails", 0, L"int ip", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeCommands fakes;
        fakes.exit_with(c.exit_code);
        if (!c.fail_match.empty())
            fakes.fail_when(c.fail_match);
        const ToolResult result = reset_network_stack();
        // The same three lines are expected in every case, so a failed first reset must not keep
        // the second reset or the flush from running.
        EXPECT_EQ(fakes.commands(), (Lines{L"netsh winsock reset", L"netsh int ip reset", FLUSH}));
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.message, c.ok ? done : failed);
    }
}

} // namespace
