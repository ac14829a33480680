// The header logo: a picture file in the working folder if there is a usable
// one, else the program's embedded PNG.
#pragma once

#include "vek/gdiplus.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace vek::gui {

inline constexpr wchar_t LOGO_FILE[] = L"assets/logo.png"; // relative to the working folder

// A logo file larger than this is not read: no logo needs it, and a decoder
// must not be handed a file of any size.
inline constexpr std::uint64_t MAX_LOGO_FILE_BYTES = 16ull << 20;

// `file` when it exists, fits and loads; else the RCDATA resource `resource_id`
// of `instance`; else null. GDI+ must be running.
std::unique_ptr<Gdiplus::Image> load_logo_image(HINSTANCE instance, int resource_id,
                                                const std::filesystem::path &file);

} // namespace vek::gui
