/*
 * Reads and writes the current user's MenuShowDelay value, which Windows keeps as text in
 * milliseconds. Reading ends in menu_delay_is_fast, which holds the comparison with the limit; a
 * key or value that cannot be read counts as not fast. Writing opens the key and leaves storing
 * the text to a callback, for which the one-argument overload supplies the registry call.
 */
#include "vek/tools/tuning_tools.hpp"

#include "vek/unique.hpp"

#include <windows.h>

#include <cwchar>
#include <string>

namespace vek::tools {

namespace {
constexpr wchar_t DESKTOP_KEY[] = L"Control Panel\\Desktop";
constexpr wchar_t MENU_SHOW_DELAY[] = L"MenuShowDelay";
constexpr DWORD DELAY_BUFFER_BYTES = 64;
constexpr wchar_t NOT_WRITTEN[] = L"Không thể ghi Registry MenuShowDelay.";
} // namespace

bool menu_delay_is_fast(std::wstring_view value) {
    // wcstol reads up to a NUL, which a view does not promise, so the text is copied into a string
    // first.
    const std::wstring text(value);
    return std::wcstol(text.c_str(), nullptr, 10) <= FAST_MENU_DELAY_LIMIT;
}

bool is_fast_menu_enabled() {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, DESKTOP_KEY, 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return false;
    win::unique_hkey key(raw);
    wchar_t data[DELAY_BUFFER_BYTES / sizeof(wchar_t)] = {};
    // Capacity on entry, stored size on return. Data longer than 64 bytes makes the query fail,
    // and the answer is then false.
    DWORD bytes = DELAY_BUFFER_BYTES;
    if (RegQueryValueExW(key.get(), MENU_SHOW_DELAY, nullptr, nullptr,
                         reinterpret_cast<BYTE *>(data), &bytes) != ERROR_SUCCESS)
        return false;
    key.reset();
    // The stored text need not carry its NUL.
    std::wstring_view text(data, bytes / sizeof(wchar_t));
    // A stored "20" with its NUL is 6 bytes, or 3 characters, and is cut to 2 here. Without a NUL,
    // find gives npos and the whole text stays.
    text = text.substr(0, text.find(L'\0'));
    return menu_delay_is_fast(text);
}

ToolResult set_fast_menu(bool enable, const MenuDelayWrite &write) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, DESKTOP_KEY, 0, KEY_WRITE, &raw) != ERROR_SUCCESS)
        return {false, NOT_WRITTEN};
    // The key closes when this function returns, so the callback must not keep it.
    const win::unique_hkey key(raw);
    // Settings-change broadcasts are left to the shell.
    if (write(key.get(), enable ? L"20" : L"400") != ERROR_SUCCESS)
        return {false, NOT_WRITTEN};
    if (enable)
        return {true, L"Đã bật phản hồi Menu siêu tốc (20ms)! Start Menu và Menu chuột phải sẽ "
                      L"mở ra tức thì."};
    return {true, L"Đã khôi phục độ trễ Menu mặc định của Windows (400ms)."};
}

ToolResult set_fast_menu(bool enable) {
    return set_fast_menu(enable, [](void *key, std::wstring_view delay) {
        // The data carries its NUL.
        const std::wstring text(delay);
        // The size is in bytes and includes the NUL: "400" gives (3 + 1) * 2 = 8.
        return RegSetValueExW(static_cast<HKEY>(key), MENU_SHOW_DELAY, 0, REG_SZ,
                              reinterpret_cast<const BYTE *>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    });
}

} // namespace vek::tools
