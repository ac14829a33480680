// The uninstaller's own command line: the silent switch.
#include "silent_switch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vek::test {
namespace {

struct SwitchCase {
    const wchar_t *arguments;
    bool silent;
};

// The null case needs its own text, because building a std::wstring from a null pointer is
// undefined.
void PrintTo(const SwitchCase &c, std::ostream *out) {
    *out << (c.arguments ? ::testing::PrintToString(std::wstring(c.arguments)) : "null");
}

class SilentSwitch : public ::testing::TestWithParam<SwitchCase> {};

// The cases fit a search for "/S", "-s" and "/silent" anywhere in the text. Thus "/Silent" counts
// through its "/S", and the path through the "-s" in "my-stuff".
TEST_P(SilentSwitch, IsACaseSensitiveSubstring) {
    EXPECT_EQ(uninstall::is_silent_command_line(GetParam().arguments), GetParam().silent);
}

// "/s" and "-S" pin down the case of the short switches. A null pointer must be accepted and, like
// empty text, means not silent.
INSTANTIATE_TEST_SUITE_P(Arguments, SilentSwitch,
                         ::testing::Values(SwitchCase{L"/S", true}, SwitchCase{L"/silent", true},
                                           SwitchCase{L"/SILENT", true}, SwitchCase{L"-s", true},
                                           SwitchCase{L"C:\\my-stuff\\notes.txt", true},
                                           SwitchCase{L"--keep /Something", true},
                                           SwitchCase{L"/s", false}, SwitchCase{L"-S", false},
                                           SwitchCase{L"/Silent", true},
                                           SwitchCase{L"/quiet", false}, SwitchCase{L"", false},
                                           SwitchCase{nullptr, false}));

} // namespace
} // namespace vek::test
