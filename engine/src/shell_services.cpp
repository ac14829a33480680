#include "vek/shell_services.hpp"

#include "vek/unique.hpp"

#include <windows.h>
#include <shellapi.h>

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
    info.cbSize = sizeof info;
    if (FAILED(SHQueryRecycleBinW(nullptr, &info)))
        return {};
    return {info.i64Size, info.i64NumItems};
}

bool empty_recycle_bin() {
    return SUCCEEDED(SHEmptyRecycleBinW(nullptr, nullptr,
                                        SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND));
}

} // namespace vek::utils
