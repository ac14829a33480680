// The program's own resources (assets/vek-cleaner.rc).
#pragma once

namespace vek::gui {

inline constexpr int IDI_APP_ICON = 101; // icon group: six PNG images, 16 to 256 pixels
inline constexpr int IDR_LOGO = 102;     // RCDATA: the header logo, PNG 1024 x 682

} // namespace vek::gui
