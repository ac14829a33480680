/*
 * Checks the administrator test against the process token, and the rules that split a Recycle
 * Bin's contents into emptied and left. The token tests read the groups and the elevation through
 * the Windows API and compare them with the service's answer, so they depend on the account that
 * runs them. The bin tests use made-up numbers and functions and touch no real bin. They fix both
 * the arithmetic and the order of calls: empty first, then query.
 */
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
    // Called without a buffer only to learn the size needed. The call is expected to fail, so its
    // result is not looked at and a size of 0 stands for a real failure.
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    bool member = false;
    if (size != 0 && GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID admins = nullptr;
        // The two sub-authorities name the built-in Administrators group by number, which does not
        // depend on the system's language as its name does.
        if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                                     0, 0, 0, 0, 0, 0, &admins)) {
            const auto *groups = reinterpret_cast<const TOKEN_GROUPS *>(buffer.data());
            for (DWORD i = 0; i < groups->GroupCount; ++i) {
                const auto &group = groups->Groups[i];
                // Being listed is not enough: in a filtered token the group is present but marked
                // for denial only, and then it grants nothing.
                if (EqualSid(group.Sid, admins) && (group.Attributes & SE_GROUP_ENABLED) &&
                    !(group.Attributes & SE_GROUP_USE_FOR_DENY_ONLY))
                    member = true;
            }
            // A SID from AllocateAndInitializeSid must be given back with FreeSid, not with delete
            // or LocalFree.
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
    // A failed query counts as not elevated, so the test below then runs instead of being skipped.
    return ok && elevation.TokenIsElevated != 0;
}

TEST(IsRunningAsAdmin, FalseWithoutElevation) {
    if (token_is_elevated())
        GTEST_SKIP() << "this process is elevated (under Wine every process is), so the "
                        "answer for a token without elevation cannot be seen here";
    EXPECT_FALSE(vek::utils::is_running_as_admin());
}

using vek::utils::RecycleBinInfo;

TEST(JudgeRecycleBinEmpty, WhatIsStillInTheBinAfterwardsIsLeftWhateverTheShellAnswered) {
    // What is left is the later answer held between zero and what was there before, and emptied is
    // the rest. With {1000, 3} before and {400, 1} after, 600 bytes in 2 items are emptied. For
    // {9000, 7} after, left is cut to {1000, 3} and emptied is zero.
    const struct {
        const char *what;
        RecycleBinInfo before;
        bool shell_succeeded;
        RecycleBinInfo after, emptied, left;
    } cases[] = {
        {"all gone", {1000, 3}, true, {0, 0}, {1000, 3}, {0, 0}},
        {"a folder stays (Wine)", {1000, 3}, true, {0, 1}, {1000, 2}, {0, 1}},
        {"a file stays", {1000, 3}, true, {400, 1}, {600, 2}, {400, 1}},
        {"refused, all there", {1000, 3}, false, {1000, 3}, {0, 0}, {1000, 3}},
        {"refused half-way", {1000, 3}, false, {400, 1}, {600, 2}, {400, 1}},
        // The shell said no; a query that finds nothing may have been refused too.
        {"refused, the bin reads empty", {1000, 3}, false, {0, 0}, {0, 0}, {1000, 3}},
        // Deleted into the bin meanwhile: more than was there is never left.
        {"more came in", {1000, 3}, true, {9000, 7}, {0, 0}, {1000, 3}},
        {"negative answers", {-5, -1}, true, {-5, -1}, {0, 0}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto judged =
            vek::utils::judge_recycle_bin_empty(c.before, c.shell_succeeded, c.after);
        EXPECT_EQ(judged.emptied.item_count, c.emptied.item_count);
        EXPECT_EQ(judged.emptied.total_bytes, c.emptied.total_bytes);
        EXPECT_EQ(judged.left.item_count, c.left.item_count);
        EXPECT_EQ(judged.left.total_bytes, c.left.total_bytes);
        // Completeness goes by items and not by bytes: a folder of 0 bytes that stays makes the
        // empty incomplete.
        EXPECT_EQ(judged.complete(), c.left.item_count == 0);
    }
}

TEST(EmptyAndRecheck, QueriesTheBinOnlyAfterTheEmpty) {
    std::vector<std::string> calls;
    // The empty changes this variable, so a query made too early would answer 3 items instead of
    // 1.
    RecycleBinInfo bin{1000, 3};
    const auto judged = vek::utils::empty_and_recheck(
        bin,
        [&] {
            calls.push_back("empty");
            bin = {0, 1};
            return true;
        },
        [&] {
            calls.push_back("query");
            return bin;
        });
    EXPECT_EQ(calls, (std::vector<std::string>{"empty", "query"}));
    EXPECT_EQ(judged.left.item_count, 1);
    // 1000 - 0: the figures from before the empty are still used, although `bin` itself has
    // changed since.
    EXPECT_EQ(judged.emptied.total_bytes, 1000);
}

} // namespace
