#include "vek/tools/tuning_tools.hpp"

#include "vek/tools/command_runner.hpp"
#include "vek/unique.hpp"

#include <windows.h>

#include <string>
#include <string_view>

namespace vek::tools {

namespace {

// Unreadable counts as off, so the toggle then switches hibernation on.
bool hibernation_enabled() {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Power", 0, KEY_READ,
                      &raw) != ERROR_SUCCESS)
        return false;
    const win::unique_hkey key(raw);
    DWORD state = 0;
    DWORD bytes = sizeof(state);
    if (RegQueryValueExW(key.get(), L"HibernateEnabled", nullptr, nullptr,
                         reinterpret_cast<BYTE *>(&state), &bytes) != ERROR_SUCCESS)
        return false;
    return state != 0;
}

struct HibernateSwitch {
    std::wstring_view command;
    std::wstring_view done;
    std::wstring_view failed;
};

// Off when it is on, on when it is off.
constexpr HibernateSwitch HIBERNATE_SWITCHES[] = {
    {L"powercfg -h off",
     L"Đã TẮT chế độ Ngủ Đông (Hibernate). Hệ thống đã giải phóng hàng chục Gigabyte "
     L"(hiberfil.sys) trên ổ C!",
     L"Không thể TẮT chế độ Ngủ Đông (Hibernate). Vui lòng chạy ứng dụng dưới quyền "
     L"Administrator!"},
    {L"powercfg -h on", L"Đã BẬT lại chế độ Ngủ Đông (Hibernate) cho máy tính.",
     L"Không thể BẬT chế độ Ngủ Đông (Hibernate). Vui lòng chạy ứng dụng dưới quyền "
     L"Administrator!"},
};

} // namespace

ToolResult toggle_hibernate() {
    const HibernateSwitch &change = HIBERNATE_SWITCHES[hibernation_enabled() ? 0 : 1];
    if (run_hidden(change.command))
        return {true, std::wstring(change.done)};
    // Without elevation powercfg refuses: nothing was freed or switched.
    return {false, std::wstring(change.failed)};
}

} // namespace vek::tools
