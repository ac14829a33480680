#include "vek/shell_services.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Membership read from the token's groups: Administrators present, enabled and
// not held for denial only.
bool token_holds_enabled_administrators() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    bool member = false;
    if (size != 0 && GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID admins = nullptr;
        if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                                     0, 0, 0, 0, 0, 0, &admins)) {
            const auto *groups = reinterpret_cast<const TOKEN_GROUPS *>(buffer.data());
            for (DWORD i = 0; i < groups->GroupCount; ++i) {
                const auto &group = groups->Groups[i];
                if (EqualSid(group.Sid, admins) && (group.Attributes & SE_GROUP_ENABLED) &&
                    !(group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY))
                    member = true;
            }
            FreeSid(admins);
        }
    }
    CloseHandle(token);
    return member;
}

TEST(IsRunningAsAdmin, AgreesWithTheTokensEnabledGroups) {
    EXPECT_EQ(vek::utils::is_running_as_admin(), token_holds_enabled_administrators());
}

bool token_is_elevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool ok =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) != FALSE;
    CloseHandle(token);
    return ok && elevation.TokenIsElevated != 0;
}

TEST(IsRunningAsAdmin, FalseWithoutElevation) {
    if (token_is_elevated())
        GTEST_SKIP() << "this process is elevated (under Wine every process is), so the "
                        "answer for a token without elevation cannot be seen here";
    EXPECT_FALSE(vek::utils::is_running_as_admin());
}

} // namespace
