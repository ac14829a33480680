/*
 * Activates the Ultimate Performance power scheme through powercfg. It first duplicates the
 * built-in scheme and reads the copy's GUID from the command's output, then activates that copy.
 * Only when no GUID can be read does it activate the built-in scheme itself. The parsing is
 * separate from the commands and accepts nothing but a well-formed GUID.
 */
#include "vek/tools/tuning_tools.hpp"

#include "system_commands.hpp"

namespace vek::tools {

namespace {

constexpr std::size_t GUID_CHARS = 36;

// The 8-4-4-4-12 hexadecimal form.
bool is_scheme_guid(std::wstring_view text) {
    if (text.size() != GUID_CHARS)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The groups of 8, 4, 4 and 4 digits put the hyphens at 8, 13, 18 and 23; each other place
        // must hold a hexadecimal digit.
        const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex =
            (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
        if (hyphen_place ? c != L'-' : !hex)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::wstring> duplicated_scheme_guid(std::wstring_view output) {
    // The words before the GUID are not compared, so their language does not matter. In "GUID: "
    // the match is at 4, and the GUID is looked for from 6 on.
    std::size_t pos = output.find(L": ");
    if (pos == std::wstring_view::npos)
        return std::nullopt;
    pos += 2;
    while (pos < output.size() && output[pos] == L' ')
        ++pos;
    // pos cannot pass the end, so the subtraction does not wrap; output that ends after the spaces
    // leaves 0 characters and is refused.
    if (output.size() - pos < GUID_CHARS)
        return std::nullopt;
    // It goes onto the next command line: nothing but a GUID may.
    const std::wstring_view guid = output.substr(pos, GUID_CHARS);
    if (!is_scheme_guid(guid))
        return std::nullopt;
    return std::wstring(guid);
}

namespace detail {

ToolResult enable_ultimate_performance(const SystemCommands &system) {
    const std::wstring built_in(ULTIMATE_PERFORMANCE_GUID);
    const std::wstring output = system.capture(L"powercfg -duplicatescheme " + built_in);
    // Once a copy is reported, only that copy is tried: if it cannot be activated, control goes to
    // the failure message, not to the built-in scheme. Empty output, as when the command could not
    // start, takes the other branch.
    if (const std::optional<std::wstring> copy = duplicated_scheme_guid(output)) {
        if (succeeded(system, L"powercfg /setactive " + *copy))
            return {true, L"Đã kích hoạt Chế độ Nguồn Hiệu Năng Tối Đa (Ultimate Performance)! "
                          L"CPU sẽ hoạt động 100% công suất không bị throttle."};
    } else if (succeeded(system, L"powercfg /setactive " + built_in)) {
        // No copy reported (an older system, or the scheme is hidden): the original.
        return {true, L"Đã kích hoạt Chế độ Nguồn Ultimate Performance thành công!"};
    }
    return {false, L"Không thể kích hoạt Chế độ Nguồn Ultimate Performance. Vui lòng chạy ứng "
                   L"dụng dưới quyền Administrator!"};
}

} // namespace detail

ToolResult enable_ultimate_performance() {
    return detail::enable_ultimate_performance(detail::real_system_commands());
}

} // namespace vek::tools
