/*
 * Empties the working sets of running processes and reports how much more physical memory is
 * available afterwards. The privileges are raised first, available memory is read on either side
 * of the pass over the processes, and the plain numbers go to memory_trim_result, which has the
 * message built. Those two functions make no system calls, so their result depends on their
 * arguments alone. Success hangs on the number of trimmed processes, not on the bytes gained,
 * since other programs can take up memory while the trim runs.
 */
#include "vek/tools/tuning_tools.hpp"

#include "vek/unique.hpp"

#include <windows.h>
#include <psapi.h>

#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

namespace vek::tools {

namespace {

constexpr double MB = 1024.0 * 1024.0;
constexpr double GB = 1024.0 * MB;
constexpr DWORD MAX_PROCESS_IDS = 4096;
constexpr DWORD IDLE_PROCESS_ID = 0;
constexpr DWORD SYSTEM_PROCESS_ID = 4;

// Trimming other users' and system processes needs these; without them fewer
// processes open, which only lowers the count.
void enable_trim_privileges() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw))
        return;
    const win::unique_handle token(raw);
    // Each privilege gets its own call, so a name that cannot be looked up does not keep the other
    // from being enabled. The outcome of the adjustment is not read: a privilege the account does
    // not hold stays off.
    for (const wchar_t *name : {L"SeIncreaseQuotaPrivilege", L"SeDebugPrivilege"}) {
        LUID luid{};
        if (!LookupPrivilegeValueW(nullptr, name, &luid))
            continue;
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Luid = luid;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
    }
}

MEMORYSTATUSEX memory_status() {
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless dwLength already holds the structure's size.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) {
        status = {};
        status.dwLength = sizeof(status);
    }
    return status;
}

std::uint32_t empty_working_sets() {
    std::vector<DWORD> ids(MAX_PROCESS_IDS);
    DWORD bytes = 0;
    // The call reports bytes, not ids: 1200 bytes mean 300 processes of 4 bytes each. At most
    // MAX_PROCESS_IDS come back, and a failure sets the byte count to zero so that the loop below
    // does not run.
    if (!K32EnumProcesses(ids.data(), MAX_PROCESS_IDS * sizeof(DWORD), &bytes))
        bytes = 0;
    std::uint32_t trimmed = 0;
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        if (ids[i] == IDLE_PROCESS_ID || ids[i] == SYSTEM_PROCESS_ID)
            continue;
        const win::unique_handle process(
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_SET_QUOTA, FALSE, ids[i]));
        // A process counts only when it could be opened and then emptied; one that has ended or
        // denies access is passed over. The handle closes at the end of each round.
        if (process && K32EmptyWorkingSet(process.get()))
            ++trimmed;
    }
    return trimmed;
}

} // namespace

std::wstring memory_trim_message(std::uint64_t freed_bytes, std::uint64_t available_bytes,
                                 std::uint64_t total_memory_bytes,
                                 std::uint32_t trimmed_processes) {
    // A gain then is other programs' doing, not the trim's.
    if (trimmed_processes == 0)
        return L"Không thể thu hồi bộ nhớ của tiến trình nào. Vui lòng chạy ứng dụng dưới quyền "
               L"Administrator!";
    std::wostringstream out;
    out.imbue(std::locale::classic()); // a full stop as decimal point, no grouping
    out << std::fixed;
    // With 157286400 bytes freed the text reads 150.0 MB. The precision of 2 stays set on the
    // stream, so it covers the total as well: 17179869184 bytes read 16.00 GB.
    if (freed_bytes > 0) {
        out << L"Đã giải phóng thành công " << std::setprecision(1)
            << static_cast<double>(freed_bytes) / MB << L" MB RAM! (Đang trống "
            << std::setprecision(2) << static_cast<double>(available_bytes) / GB << L" GB / "
            << static_cast<double>(total_memory_bytes) / GB << L" GB)";
    } else {
        out << L"Đã tối ưu hóa " << trimmed_processes
            << L" tiến trình hệ thống! RAM trống hiện tại: " << std::setprecision(2)
            << static_cast<double>(available_bytes) / GB << L" GB / "
            << static_cast<double>(total_memory_bytes) / GB << L" GB";
    }
    return out.str();
}

MemoryTrimResult memory_trim_result(std::uint64_t available_before, std::uint64_t available_after,
                                    std::uint64_t total_memory_bytes,
                                    std::uint32_t trimmed_processes) {
    MemoryTrimResult result;
    result.ok = trimmed_processes > 0;
    result.total_memory_bytes = total_memory_bytes;
    result.available_bytes = available_after;
    // The values are unsigned, so a plain subtraction would wrap to a huge number when less memory
    // is available than before. That case gives 0, which also picks the message without a freed
    // amount.
    result.freed_bytes =
        available_after > available_before ? available_after - available_before : 0;
    result.message = memory_trim_message(result.freed_bytes, result.available_bytes,
                                         result.total_memory_bytes, trimmed_processes);
    return result;
}

MemoryTrimResult trim_memory() {
    enable_trim_privileges();
    const MEMORYSTATUSEX before = memory_status();
    const std::uint32_t trimmed = empty_working_sets();
    const MEMORYSTATUSEX after = memory_status();
    return memory_trim_result(before.ullAvailPhys, after.ullAvailPhys, after.ullTotalPhys, trimmed);
}

} // namespace vek::tools
