// The messages a worker thread posts to the main window. LOG and STATUS carry
// a heap payload that passes to the window with a successful post; the window
// frees it once applied.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vek::gui {

inline constexpr UINT WM_APP_LOG = WM_APP + 10;      // lParam: new std::wstring, one line
inline constexpr UINT WM_APP_STATUS = WM_APP + 11;   // lParam: new StatusUpdate
inline constexpr UINT WM_APP_BUSY = WM_APP + 12;     // wParam: non-zero busy, 0 idle
inline constexpr UINT WM_APP_PROGRESS = WM_APP + 13; // wParam: position 0 to 100

struct StatusUpdate {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::wstring text;
};

// Posts `payload` with `post` (a PostMessageW-like call). The window owns it
// only once the post succeeded; otherwise it is freed here, on return.
template <typename Post, typename Payload>
bool post_owned(const Post &post, UINT message, std::unique_ptr<Payload> payload) {
    if (!post(message, 0, reinterpret_cast<LPARAM>(payload.get())))
        return false;
    static_cast<void>(payload.release());
    return true;
}

} // namespace vek::gui
