#include "silent_switch.hpp"

#include <array>
#include <string_view>

namespace vek::uninstall {

namespace {

constexpr std::array<std::wstring_view, 3> SILENT_SWITCHES{L"/silent", L"/S", L"-s"};

} // namespace

bool is_silent_command_line(const wchar_t *arguments) {
    if (!arguments)
        return false;
    const std::wstring_view text(arguments);
    for (const std::wstring_view silent : SILENT_SWITCHES)
        if (text.find(silent) != std::wstring_view::npos)
            return true;
    return false;
}

} // namespace vek::uninstall
