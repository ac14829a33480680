/*
 * Runs toggle_hibernate against a HibernateEnabled value set by the test and a fake powercfg whose
 * exit code the test picks, then compares the logged command line, the ok flag and the message.
 * Both have to be in place before the call, because the value decides the command and the exit
 * code decides the result.
 */
#include "vek/tools/tuning_tools.hpp"

#include "prefix_state.hpp"
#include "test_locks.hpp"
#include "tools_test_support.hpp"

#include <gtest/gtest.h>

namespace {

using namespace vek::tools;

constexpr wchar_t POWER[] = L"SYSTEM\\CurrentControlSet\\Control\\Power";
constexpr wchar_t HIBERNATE[] = L"HibernateEnabled";

TEST(ToggleHibernate, SwitchesOffWhenEnabledAndOnOtherwiseAndSaysWhenPowercfgFailed) {
    const std::wstring off = L"Đã TẮT chế độ Ngủ Đông (Hibernate). Hệ thống đã giải phóng hàng "
                             L"chục Gigabyte (hiberfil.sys) trên ổ C!";
    const std::wstring on = L"Đã BẬT lại chế độ Ngủ Đông (Hibernate) cho máy tính.";
    const std::wstring not_off =
        L"Không thể TẮT chế độ Ngủ Đông (Hibernate). Vui lòng chạy ứng dụng dưới quyền "
        L"Administrator!";
    const std::wstring not_on =
        L"Không thể BẬT chế độ Ngủ Đông (Hibernate). Vui lòng chạy ứng dụng dưới quyền "
        L"Administrator!";
    // A value of 1 with exit code 1 gives powercfg -h off and not_off, while 0 with exit code 5
    // gives powercfg -h on and not_on.
    const struct {
        std::optional<DWORD> value;
        int exit_code;
        std::wstring command, message;
        bool ok;
    } cases[] = {
        // First: in a fresh prefix the key is missing too.
        {std::nullopt, 0, L"powercfg -h on", on, true},
        {1, 0, L"powercfg -h off", off, true},
        {0, 0, L"powercfg -h on", on, true},
        {1, 1, L"powercfg -h off", not_off, false},
        {std::nullopt, 1, L"powercfg -h on", not_on, false},
        {0, 5, L"powercfg -h on", not_on, false},
    };
    vek::test::require_lock("system_settings");
    vek::test::SavedRegistryValue saved(HKEY_LOCAL_MACHINE, POWER, HIBERNATE);
    for (const auto &c : cases) {
        SCOPED_TRACE((c.value ? std::to_string(*c.value) : "missing") + ", exit code " +
                     std::to_string(c.exit_code));
        // The fake powercfg leaves the registry alone, so a row cannot build on the toggle before
        // it and sets its own start.
        if (c.value)
            vek::test::write_dword(HKEY_LOCAL_MACHINE, POWER, HIBERNATE, *c.value);
        else
            vek::test::delete_value(HKEY_LOCAL_MACHINE, POWER, HIBERNATE);
        vek::test::FakeCommands fakes;
        fakes.exit_with(c.exit_code);

        const ToolResult result = toggle_hibernate();

        // A list of one: a failed command is neither repeated nor followed by another.
        EXPECT_EQ(fakes.commands(), std::vector<std::wstring>{c.command});
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.message, c.message);
    }
}

} // namespace
