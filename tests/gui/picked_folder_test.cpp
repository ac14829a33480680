// The decision on a picked folder's path, from what the shell wrote into its
// MAX_PATH buffer and the path rebuilt from the item's own names. Windows fails
// the call for a longer path, which Wine never does: that row is shown here.
#include "picked_folder.hpp"

#include <gtest/gtest.h>

namespace {

using vek::gui::judge_picked_path;
using vek::gui::PickedPathVerdict;

TEST(JudgePickedPath, APathThatFillsTheBufferIsUsedOnlyWhenTheItemsNamesGiveItAgain) {
    const std::wstring short_path = L"C:\\Users\\Lan\\Desktop\\Thư mục";
    const std::wstring path_259 = L"C:\\" + std::wstring(256, L'a');
    const std::wstring path_258 = L"C:\\" + std::wstring(255, L'a');
    const std::wstring path_300 = L"C:\\" + std::wstring(297, L'a');
    const struct {
        const char *what;
        std::optional<std::wstring> answered, rebuilt;
        PickedPathVerdict verdict;
    } cases[] = {
        {"short", short_path, std::nullopt, PickedPathVerdict::whole},
        {"258 characters", path_258, std::nullopt, PickedPathVerdict::whole},
        {"259, rebuilt alike", path_259, path_259, PickedPathVerdict::whole},
        {"259, cut from a longer one (Wine)", path_259, path_300, PickedPathVerdict::too_long},
        {"259, names unreadable", path_259, std::nullopt, PickedPathVerdict::too_long},
        {"259, rebuilt other", path_259, L"C:\\" + std::wstring(256, L'b'),
         PickedPathVerdict::too_long},
        {"refused, longer (Windows)", std::nullopt, path_300, PickedPathVerdict::too_long},
        {"refused, 259 rebuilt", std::nullopt, path_259, PickedPathVerdict::too_long},
        {"refused, short rebuilt", std::nullopt, short_path, PickedPathVerdict::none},
        {"no file-system path", std::nullopt, std::nullopt, PickedPathVerdict::none},
        // Answers that name no folder of their own: walked, they would be taken
        // relative to the current directory.
        {"an item of the Recycle Bin (Wine)", L"Old Photos", std::nullopt, PickedPathVerdict::none},
        {"a virtual folder (Wine)", L"::{208d2c60-3aea-1069-a2d7-08002b30309d}", std::nullopt,
         PickedPathVerdict::none},
        {"nested virtual folders",
         L"::{20d04fe0-3aea-1069-a2d8-08002b30309d}\\::{2227a280-3aea-1069-a2de-08002b30309d}",
         std::nullopt, PickedPathVerdict::none},
        {"relative to a drive's current folder", L"C:Temp", std::nullopt, PickedPathVerdict::none},
        {"rooted on the current drive", L"\\Temp", std::nullopt, PickedPathVerdict::none},
        {"a device path", L"\\\\?\\C:\\Temp", std::nullopt, PickedPathVerdict::none},
        {"a drive's root", L"D:\\", std::nullopt, PickedPathVerdict::whole},
        {"a network share", L"\\\\server\\share\\Thư mục", std::nullopt, PickedPathVerdict::whole},
        {"a network computer alone", L"\\\\server", std::nullopt, PickedPathVerdict::none},
        {"a relative name of 259 characters", std::wstring(259, L'a'), std::wstring(259, L'a'),
         PickedPathVerdict::none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(judge_picked_path(c.answered, c.rebuilt), c.verdict) << c.what;
}

} // namespace
