#include "vek/tools/tuning_tools.hpp"

#include "prefix_state.hpp"
#include "tools_test_support.hpp"

#include <gtest/gtest.h>

namespace {

using namespace vek::tools;

constexpr wchar_t POWER[] = L"SYSTEM\\CurrentControlSet\\Control\\Power";
constexpr wchar_t HIBERNATE[] = L"HibernateEnabled";

TEST(ToggleHibernate, SwitchesOffWhenEnabledAndOnOtherwise) {
    const std::wstring off = L"Đã TẮT chế độ Ngủ Đông (Hibernate). Hệ thống đã giải phóng hàng "
                             L"chục Gigabyte (hiberfil.sys) trên ổ C!";
    const std::wstring on = L"Đã BẬT lại chế độ Ngủ Đông (Hibernate) cho máy tính.";
    const struct {
        std::optional<DWORD> value;
        std::wstring command, message;
    } cases[] = {
        {std::nullopt, L"powercfg -h on", on}, // first: in a fresh prefix the key is missing too
        {1, L"powercfg -h off", off},
        {0, L"powercfg -h on", on},
    };
    vek::test::SavedRegistryValue saved(HKEY_LOCAL_MACHINE, POWER, HIBERNATE);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : "missing");
        if (c.value)
            vek::test::write_dword(HKEY_LOCAL_MACHINE, POWER, HIBERNATE, *c.value);
        else
            vek::test::delete_value(HKEY_LOCAL_MACHINE, POWER, HIBERNATE);
        vek::test::FakeCommands fakes;

        const ToolResult result = toggle_hibernate();

        EXPECT_EQ(fakes.commands(), std::vector<std::wstring>{c.command});
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
}

} // namespace
