/*
 * Wraps the Windows calls for the administrator check and the Recycle Bin, and works out what an
 * emptying really removed. A failed system call becomes a plain value, false or a default record,
 * so callers cannot tell it from a genuine answer of that kind.
 */
#include "vek/shell_services.hpp"

#include "vek/unique.hpp"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

namespace vek::utils {

bool is_running_as_admin() {
    // S-1-5-32-544. Without elevation an administrator's token holds the group
    // for denial only, and CheckTokenMembership then answers "not a member".
    SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
    win::unique_sid administrators;
    if (!AllocateAndInitializeSid(&nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, administrators.put()))
        return false;
    BOOL member = FALSE;
    if (!CheckTokenMembership(nullptr, administrators.get(), &member))
        return false;
    return member != FALSE;
}

RecycleBinInfo query_recycle_bin() {
    SHQUERYRBINFO info{};
    // The shell reads the structure's version from its size, so this must be set before the call.
    info.cbSize = sizeof info;
    // A null root path asks for the bins of all drives together, as does the emptying below.
    if (FAILED(SHQueryRecycleBinW(nullptr, &info)))
        return {};
    return {info.i64Size, info.i64NumItems};
}

bool empty_recycle_bin() {
    return SUCCEEDED(SHEmptyRecycleBinW(nullptr, nullptr,
                                        SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND));
}

namespace {

std::int64_t at_least_zero(std::int64_t value) {
    return std::max<std::int64_t>(value, 0);
}

} // namespace

RecycleBinEmptying judge_recycle_bin_empty(const RecycleBinInfo &before, bool shell_succeeded,
                                           const RecycleBinInfo &after) {
    const RecycleBinInfo had{at_least_zero(before.total_bytes), at_least_zero(before.item_count)};
    // Items that arrive meanwhile must not make the emptied figures negative: 5 before and 8 after
    // give 5 left and 0 emptied.
    RecycleBinInfo left{std::min(at_least_zero(after.total_bytes), had.total_bytes),
                        std::min(at_least_zero(after.item_count), had.item_count)};
    // After a failed call a count of zero is not taken as proof, and everything is put down as
    // still there.
    if (!shell_succeeded && left.item_count == 0)
        left = had;
    return {{had.total_bytes - left.total_bytes, had.item_count - left.item_count}, left};
}

RecycleBinEmptying empty_and_recheck(RecycleBinInfo before, const std::function<bool()> &empty,
                                     const std::function<RecycleBinInfo()> &query) {
    // Kept in a variable because the evaluation order of call arguments is not fixed, and the
    // query must follow the emptying.
    const bool shell_succeeded = empty();
    return judge_recycle_bin_empty(before, shell_succeeded, query());
}

} // namespace vek::utils
