// The maker's web address: in the title, the header link, the link's target
// and the report. assets/make_logo.py reads the host from this line too.
#pragma once

#include <string>
#include <string_view>

namespace vek::gui {

inline constexpr std::wstring_view MAKER_HOST = L"vekvaruvid.vn";

inline std::wstring maker_url() {
    return L"https://" + std::wstring(MAKER_HOST);
}

} // namespace vek::gui
