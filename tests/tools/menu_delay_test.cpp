/*
 * Covers the menu delay from the parsing of its text to the toggle that writes it. The registry
 * tests put their own MenuShowDelay under the current user, and written values are read back as
 * raw type and bytes, so a wrong type or a lost terminator shows. Two failures are staged: one
 * test hands set_fast_menu its own write function, another swaps the current-user key for this
 * process.
 */
#include "vek/tools/tuning_tools.hpp"

#include "prefix_state.hpp"
#include "test_locks.hpp"
#include "tools_test_support.hpp"

#include <gtest/gtest.h>

namespace {

using namespace vek::tools;
using vek::test::read_value;
using vek::test::SavedRegistryValue;

constexpr wchar_t DESKTOP[] = L"Control Panel\\Desktop";
constexpr wchar_t DELAY[] = L"MenuShowDelay";
const std::wstring FAST_MESSAGE =
    L"Đã bật phản hồi Menu siêu tốc (20ms)! Start Menu và Menu chuột phải sẽ mở ra tức thì.";
const std::wstring DEFAULT_MESSAGE = L"Đã khôi phục độ trễ Menu mặc định của Windows (400ms).";

TEST(MenuDelayIsFast, ReadsLeadingDigitsLikeTheRuntime) {
    // The leading number is fast up to and including 50, and text without one counts as 0: abc and
    // empty text are fast, 7 0 0 stops at 7, and -900 lies below the bound.
    const struct {
        std::wstring_view text;
        bool fast;
    } cases[] = {
        {L"50", true},   {L"51", false},  {L"400", false}, {L"abc", true},  {L"", true},
        {L"  20", true}, {L"+60", false}, {L"-900", true}, {L"20ms", true}, {L"7 0 0", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(menu_delay_is_fast(c.text), c.fast) << std::string(c.text.begin(), c.text.end());
}

TEST(IsFastMenuEnabled, ReadsTheUsersMenuShowDelay) {
    vek::test::require_lock("system_settings");
    SavedRegistryValue saved(HKEY_CURRENT_USER, DESKTOP, DELAY);
    // A missing value is not fast, although empty text is. The padded row has 42 characters and a
    // NUL, 86 bytes, so it is not fast even though its digits alone would read as 20.
    const struct {
        std::optional<std::wstring> value;
        bool fast;
    } cases[] = {
        {L"50", true},
        {L"51", false},
        {L"abc", true},
        {std::nullopt, false},
        {L"20" + std::wstring(40, L' '), false}, // more than 64 bytes cannot be read
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? std::string(c.value->begin(), c.value->end()) : "missing");
        if (c.value)
            vek::test::write_string(HKEY_CURRENT_USER, DESKTOP, DELAY, *c.value);
        else
            vek::test::delete_value(HKEY_CURRENT_USER, DESKTOP, DELAY);
        EXPECT_EQ(is_fast_menu_enabled(), c.fast);
    }
}

std::vector<BYTE> text_bytes(const wchar_t *text) {
    const auto *bytes = reinterpret_cast<const BYTE *>(text);
    // One more than wcslen takes in the NUL: the text 20 becomes 3 characters of 2 bytes, 6 bytes
    // in all.
    return {bytes, bytes + (std::wcslen(text) + 1) * sizeof(wchar_t)};
}

void expect_delay(const wchar_t *text) {
    const auto value = read_value(HKEY_CURRENT_USER, DESKTOP, DELAY);
    // On failure this leaves only the helper, which keeps the empty optional from being
    // dereferenced below; the calling test goes on.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value->data, text_bytes(text)); // the NUL included
}

TEST(SetFastMenu, TogglingTwiceWritesTwentyThenFourHundred) {
    vek::test::require_lock("system_settings");
    SavedRegistryValue saved(HKEY_CURRENT_USER, DESKTOP, DELAY);
    // Both starts lie above 50, so the first toggle goes to fast. The start at 100 shows that
    // switching back writes 400 and not the earlier value.
    for (const wchar_t *start : {L"400", L"100"}) {
        SCOPED_TRACE(std::string(start, start + std::wcslen(start)));
        vek::test::write_string(HKEY_CURRENT_USER, DESKTOP, DELAY, start);

        const ToolResult fast = set_fast_menu(!is_fast_menu_enabled());
        EXPECT_TRUE(fast.ok);
        EXPECT_EQ(fast.message, FAST_MESSAGE);
        expect_delay(L"20");

        // The state is read again and finds the 20 just written, so the argument is now false.
        const ToolResult slow = set_fast_menu(!is_fast_menu_enabled());
        EXPECT_TRUE(slow.ok);
        EXPECT_EQ(slow.message, DEFAULT_MESSAGE);
        expect_delay(L"400");
    }
}

// A write refused after the key opened (Wine grants every write the open
// allowed, so the write is the test's): the failure sentence, nothing changed.
TEST(SetFastMenu, WriteThatFailsIsReported) {
    vek::test::require_lock("system_settings");
    SavedRegistryValue saved(HKEY_CURRENT_USER, DESKTOP, DELAY);
    vek::test::write_string(HKEY_CURRENT_USER, DESKTOP, DELAY, L"400");
    const struct {
        long answer;
        bool ok;
        std::wstring message;
    } cases[] = {
        {ERROR_ACCESS_DENIED, false, L"Không thể ghi Registry MenuShowDelay."},
        {ERROR_KEY_DELETED, false, L"Không thể ghi Registry MenuShowDelay."},
        {ERROR_SUCCESS, true, FAST_MESSAGE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<std::wstring> written;
        // Takes the place of the registry write and stores nothing, so 400 remains even in the row
        // that answers ERROR_SUCCESS. The view is copied into a string to be compared after the
        // call.
        const ToolResult result = set_fast_menu(true, [&](void *key, std::wstring_view delay) {
            EXPECT_NE(key, nullptr);
            written.emplace_back(delay);
            return c.answer;
        });
        // One write per call, with no second try after a refusal.
        EXPECT_EQ(written, std::vector<std::wstring>{L"20"});
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.message, c.message);
        expect_delay(L"400");
    }
}

// This process alone sees a current-user key without Control Panel\Desktop.
TEST(SetFastMenu, KeyThatCannotBeOpenedIsReported) {
    const auto before = read_value(HKEY_CURRENT_USER, DESKTOP, DELAY);
    {
        // The inner block ends the override before the value is read again, so both readings come
        // from the real key.
        vek::test::ScopedKeyOverride empty_user(HKEY_CURRENT_USER);
        const ToolResult result = set_fast_menu(true);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, L"Không thể ghi Registry MenuShowDelay.");
        EXPECT_FALSE(is_fast_menu_enabled());
    }
    const auto after = read_value(HKEY_CURRENT_USER, DESKTOP, DELAY);
    ASSERT_EQ(after.has_value(), before.has_value());
    // The assertion above ensures that before holds a value here too.
    if (after) {
        EXPECT_EQ(after->data, before->data);
    }
}

} // namespace
