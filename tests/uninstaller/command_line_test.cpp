// The two command lines of the uninstaller: its own silent switch, and the
// command interpreter's parameters that delete the folder.
#include "removal_steps.hpp"
#include "silent_switch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vek::test {
namespace {

struct SwitchCase {
    const wchar_t *arguments;
    bool silent;
};

void PrintTo(const SwitchCase &c, std::ostream *out) {
    *out << (c.arguments ? ::testing::PrintToString(std::wstring(c.arguments)) : "null");
}

class SilentSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SilentSwitch, IsACaseSensitiveSubstring) {
    EXPECT_EQ(uninstall::is_silent_command_line(GetParam().arguments), GetParam().silent);
}

INSTANTIATE_TEST_SUITE_P(Arguments, SilentSwitch,
                         ::testing::Values(SwitchCase{L"/S", true}, SwitchCase{L"/silent", true},
                                           SwitchCase{L"/SILENT", true}, SwitchCase{L"-s", true},
                                           SwitchCase{L"C:\\my-stuff\\notes.txt", true},
                                           SwitchCase{L"--keep /Something", true},
                                           SwitchCase{L"/s", false}, SwitchCase{L"-S", false},
                                           SwitchCase{L"/Silent", true},
                                           SwitchCase{L"/quiet", false}, SwitchCase{L"", false},
                                           SwitchCase{nullptr, false}));

TEST(DeferredRemoval, ParametersWaitOneSecondThenRemoveTheQuotedFolder) {
    const std::wstring parameters = uninstall::deferred_removal_parameters(L"C:\\Apps\\Varuvid");
    EXPECT_EQ(parameters, L"/c timeout /t 1 /nobreak >nul & rmdir /s /q \"C:\\Apps\\Varuvid\"");
    EXPECT_EQ(parameters.size(), 61u);
    EXPECT_EQ(parameters.find(L'"'), 44u);
}

} // namespace
} // namespace vek::test
