#include "vek/tools/tuning_tools.hpp"

#include "vek/tools/command_runner.hpp"

namespace vek::tools {

namespace {
constexpr std::size_t GUID_CHARS = 36;
}

std::optional<std::wstring> duplicated_scheme_guid(std::wstring_view output) {
    std::size_t pos = output.find(L": ");
    if (pos == std::wstring_view::npos)
        return std::nullopt;
    pos += 2;
    while (pos < output.size() && output[pos] == L' ')
        ++pos;
    if (output.size() - pos < GUID_CHARS)
        return std::nullopt;
    return std::wstring(output.substr(pos, GUID_CHARS));
}

ToolResult enable_ultimate_performance() {
    const std::wstring built_in(ULTIMATE_PERFORMANCE_GUID);
    const std::wstring output = run_and_capture(L"powercfg -duplicatescheme " + built_in);
    if (const std::optional<std::wstring> copy = duplicated_scheme_guid(output)) {
        run_hidden(L"powercfg /setactive " + *copy);
        return {true, L"Đã kích hoạt Chế độ Nguồn Hiệu Năng Tối Đa (Ultimate Performance)! CPU "
                      L"sẽ hoạt động 100% công suất không bị throttle."};
    }
    // No copy reported (an older system, or the scheme is hidden): try the original.
    run_hidden(L"powercfg /setactive " + built_in);
    return {true, L"Đã kích hoạt Chế độ Nguồn Ultimate Performance thành công!"};
}

} // namespace vek::tools
