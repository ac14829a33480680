#include "vek/tools/tuning_tools.hpp"

#include "vek/tools/command_runner.hpp"
#include "vek/unique.hpp"

#include <windows.h>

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

} // namespace

ToolResult toggle_hibernate() {
    if (hibernation_enabled()) {
        run_hidden(L"powercfg -h off");
        return {true, L"Đã TẮT chế độ Ngủ Đông (Hibernate). Hệ thống đã giải phóng hàng chục "
                      L"Gigabyte (hiberfil.sys) trên ổ C!"};
    }
    run_hidden(L"powercfg -h on");
    return {true, L"Đã BẬT lại chế độ Ngủ Đông (Hibernate) cho máy tính."};
}

} // namespace vek::tools
