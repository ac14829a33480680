/*
 * Polls the top-level windows until one fits the process, the class and visibility, or the time is
 * up. Each round passes a Search through EnumWindows to match_window, which leaves its find there.
 */
#include "window_search.hpp"

#include <string_view>
#include <thread>

namespace vek::test {

namespace {

struct Search {
    DWORD process_id;
    std::wstring_view class_name;
    HWND found = nullptr;
};

BOOL CALLBACK match_window(HWND hwnd, LPARAM lparam) {
    auto *search = reinterpret_cast<Search *>(lparam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    wchar_t name[256] = {};
    const int length = GetClassNameW(hwnd, name, 256);
    if (owner == search->process_id && IsWindowVisible(hwnd) &&
        std::wstring_view(name, static_cast<std::size_t>(length)) == search->class_name) {
        search->found = hwnd;
        // FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND wait_for_window(DWORD process_id, const wchar_t *class_name, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Search search{process_id, class_name};
        EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
        // The deadline is checked after a search, so even a limit of zero gets one look.
        if (search.found || std::chrono::steady_clock::now() >= deadline)
            return search.found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace vek::test
