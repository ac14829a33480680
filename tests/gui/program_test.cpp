// The shipped vek-cleaner.exe: started as a process it opens its window and
// ends with 0 when the window is closed; its resources are the icon group of
// the other programs, the logo and the manifest.
#include "process_runner.hpp"
#include "program_resources.hpp"
#include "temp_tree.hpp"
#include "window_fixture.hpp"

#include "main_window.hpp"

#include "vek/unique.hpp"
#include "vek/unique_gui.hpp"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace vek::test {
namespace {

struct Search {
    DWORD process_id;
    HWND found = nullptr;
};

HWND main_window_of(DWORD process_id) {
    Search search{process_id};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *search = reinterpret_cast<Search *>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            wchar_t class_name[64] = {};
            ::GetClassNameW(window, class_name, 64);
            if (owner == search->process_id && std::wstring(class_name) == gui::MAIN_WINDOW_CLASS &&
                ::IsWindowVisible(window)) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(Program, StartsItsWindowAndEndsWithZeroWhenTheWindowIsClosed) {
    TempDir working; // no assets/logo.png there
    std::wstring command = quote_argument((executable_folder() / L"vek-cleaner.exe").wstring());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 working.path().c_str(), &startup, &started))
        << ::GetLastError();
    const win::unique_handle process(started.hProcess);
    const win::unique_handle thread(started.hThread);

    HWND window = nullptr;
    for (int i = 0; i < 300 && !window; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = main_window_of(started.dwProcessId);
    }
    ASSERT_NE(window, nullptr) << "no window within 15 s";
    EXPECT_EQ(window_text(window),
              L"VEK Junk Varuvid Pro - Dọn Rác & Tối Ưu Hệ Thống (vekvaruvid.vn)");
    EXPECT_EQ(window_text(::GetDlgItem(window, 1001)), L"QUÉT RÁC");
    RECT outer{};
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 940);
    EXPECT_EQ(outer.bottom - outer.top, 730);
    // The start-up lines are in its log.
    const HWND log = ::GetDlgItem(window, 1202);
    EXPECT_EQ(::SendMessageW(log, EM_GETLINECOUNT, 0, 0), 4); // three lines and the empty last

    ASSERT_TRUE(::PostMessageW(window, WM_CLOSE, 0, 0));
    ASSERT_EQ(::WaitForSingleObject(process.get(), 20000), WAIT_OBJECT_0);
    DWORD exit_code = 99;
    ::GetExitCodeProcess(process.get(), &exit_code);
    EXPECT_EQ(exit_code, 0u);
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(Program, IconGroupIsTheConsoleProgramsImageForImage) {
    const ProgramResources gui_image(executable_folder() / L"vek-cleaner.exe");
    const ProgramResources cli_image(executable_folder() / L"vek-cleaner-cli.exe");
    ASSERT_NE(gui_image.module(), nullptr);
    ASSERT_NE(cli_image.module(), nullptr);
    const std::string_view group = gui_image.find(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_EQ(group.size(), 6 + 6 * sizeof(GroupIconEntry));
    EXPECT_EQ(group, cli_image.find(MAKEINTRESOURCEW(101), RT_GROUP_ICON));
    for (int i = 0; i < 6; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        const std::string_view image =
            gui_image.find(MAKEINTRESOURCEW(entry.id), RT_ICON);
        EXPECT_EQ(image.size(), entry.bytes);
        EXPECT_EQ(image, cli_image.find(MAKEINTRESOURCEW(entry.id), RT_ICON)) << i;
    }
}

TEST(Program, ManifestRunsAsInvokerWithoutUiAccessAndDeclaresNothingElse) {
    const ProgramResources image(executable_folder() / L"vek-cleaner.exe");
    const std::string_view manifest = image.find(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"),
              std::string_view::npos);
    for (const char *absent : {"dependency", "Common-Controls", "dpiAware", "dpiAwareness",
                               "requireAdministrator", "highestAvailable"})
        EXPECT_EQ(manifest.find(absent), std::string_view::npos) << absent;
}

TEST(Program, LogoIsATransparentPngOf1024By682WithLightLetters) {
    const ProgramResources image(executable_folder() / L"vek-cleaner.exe");
    const std::string_view logo = image.find(MAKEINTRESOURCEW(102), RT_RCDATA);
    ASSERT_GT(logo.size(), 33u);
    EXPECT_EQ(logo.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(logo.substr(12, 4), "IHDR");
    EXPECT_EQ(logo.substr(16, 8), std::string_view("\0\0\x04\0\0\0\x02\xaa", 8)); // 1024 x 682
    EXPECT_EQ(logo[25], 6); // colour type: RGBA

    const win::unique_gdiplus_token gdiplus = win::start_gdiplus();
    win::com_ptr<IStream> stream(::SHCreateMemStream(reinterpret_cast<const BYTE *>(logo.data()),
                                                     static_cast<UINT>(logo.size())));
    ASSERT_TRUE(stream);
    {
        Gdiplus::Bitmap bitmap(stream.get());
        ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
        Gdiplus::Color corner, centre_of_e;
        bitmap.GetPixel(2, 2, &corner);
        EXPECT_EQ(corner.GetA(), 0);
        int opaque_white = 0, light_blue = 0;
        for (UINT y = 0; y < 682; y += 3) {
            for (UINT x = 0; x < 1024; x += 3) {
                Gdiplus::Color pixel;
                bitmap.GetPixel(x, y, &pixel);
                if (pixel.GetA() > 250 && pixel.GetR() > 245 && pixel.GetG() > 245 &&
                    pixel.GetB() > 245)
                    ++opaque_white;
                if (pixel.GetA() > 100 && pixel.GetB() > 200 && pixel.GetR() < 200)
                    ++light_blue;
            }
        }
        EXPECT_GT(opaque_white, 1000);
        EXPECT_GT(light_blue, 1000);
    }
}

} // namespace
} // namespace vek::test
