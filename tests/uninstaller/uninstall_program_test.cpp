// The installed vek-uninstall.exe run for real in the test prefix: silent and
// windowed, on real installations and on folders that are none, with the
// shortcuts, uninstall keys and Path values an installation leaves.
#include "uninstall_program_fixture.hpp"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "process_runner.hpp"
#include "test_locks.hpp"
#include "window_pixels.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vek::test {
namespace {

using namespace std::chrono_literals;

// One silent run. The name serves twice, as the test's suffix, where GoogleTest takes letters and
// digits, and as part of the installation folder, so it must be plain ASCII and unique within the
// suite.
struct SilentCase {
    const char *name;
    std::wstring arguments;
    bool fake_timeout = true; // false: no timeout.exe anywhere, as under Wine 8
};

// GoogleTest finds this overload through the type's namespace and prints the name for a failing
// case, instead of the raw bytes of the struct.
void PrintTo(const SilentCase &c, std::ostream *out) {
    *out << c.name;
}

// The fixture supplies the traces and the fake, the second base supplies the case; each case gets
// a fresh fixture.
class SilentUninstall : public UninstallProgram,
                        public ::testing::WithParamInterface<SilentCase> {};

// The traces and the fake exist from the fixture's construction; the folder and the Path values
// follow, and the program starts last. The locals are destroyed in reverse, so the program is
// ended before its Path values and its folder are dealt with.
TEST_P(SilentUninstall, RunsEveryStepAndTheFolderGoesWithoutAWindow) {
    // The program receives a copy of this process's environment when it is created, so the fake
    // has to be gone from PATH before the start; a later reset would not reach it.
    if (!GetParam().fake_timeout)
        without_fake_timeout();
    const std::string name = GetParam().name;
    // The name is widened character by character, which is right for ASCII only. Case "Upper"
    // gives C:\Apps\Varuvid Upper, so the cases do not share a folder, and the blank in the path
    // makes quoting matter.
    const Installation installation(
        L"C:\\Apps\\Varuvid " + std::wstring(name.begin(), name.end()),
        {L"vek-uninstall.exe", L"vek-cleaner.exe", L"vek-cleaner-cli.exe"});
    // Writes the folder into both Path values, so it needs the final folder and must come before
    // the program that edits them.
    const PathValues paths(installation.folder());
    RunningProgram program(installation.uninstaller(), GetParam().arguments);
    // The uninstaller cannot delete its own running file, so the exit comes before the folder is
    // gone; the checks below look at that in-between state first.
    expect_exit_code(program, 0u);
    expect_steps_done();
    expect_path_values_edited(paths);
    // The cleaners went at once, the uninstaller's file waits for its end.
    EXPECT_EQ(list_names(installation.folder()), std::vector<std::wstring>{L"vek-uninstall.exe"});
    // The program object is still needed after the exit: its job lists the commands that finish
    // the removal.
    expect_folder_goes_soon(program, installation.folder());
}

// Letter case matters for the short switches: /S and -s are silent here, while the window cases
// below expect /s and -S to open the window. The word is taken in both cases. "PathHoldingDashS"
// pins down that -s counts even inside another argument, here in "my-stuff".
INSTANTIATE_TEST_SUITE_P(
    Switches, SilentUninstall,
    ::testing::Values(SilentCase{"Upper", L"/S"}, SilentCase{"Word", L"/silent"},
                      SilentCase{"WordUpper", L"/SILENT"}, SilentCase{"Dash", L"-s"},
                      SilentCase{"PathHoldingDashS", L"C:\\my-stuff\\notes.txt"},
                      SilentCase{"UpperWithoutTimeoutExe", L"/S", false}),
    [](const auto &info) { return std::string(info.param.name); });

// One way to open the window and leave it without uninstalling; close receives the program's
// top-level window.
struct WindowCase {
    const char *name;
    std::wstring arguments;
    std::function<void(HWND)> close;
};

void PrintTo(const WindowCase &c, std::ostream *out) {
    *out << c.name;
}

class WindowLeftAlone : public UninstallProgram,
                        public ::testing::WithParamInterface<WindowCase> {};

// The snapshot taken before the start is compared with one taken after the exit, so a changed,
// added or missing file in the folder fails the test, even when its name stayed the same.
TEST_P(WindowLeftAlone, TouchesNothing) {
    const Installation installation(L"C:\\Apps\\VEK Varuvid");
    const PathValues paths(installation.folder());
    const FolderSnapshot before = snapshot(installation.folder());
    RunningProgram program(installation.uninstaller(), GetParam().arguments);
    const HWND window = wait_for_window(program.id(), UNINSTALLER_CLASS);
    // Fatal, because the close function would otherwise post to a null window.
    ASSERT_NE(window, nullptr) << "no window opened";
    GetParam().close(window);
    // Leaving by the cancel button or the close box also ends with 0, so this code alone does not
    // tell whether anything was uninstalled; the checks below do.
    expect_exit_code(program, 0u);
    // Nothing changes later: the program ended without starting a removal.
    EXPECT_FALSE(is_removing(program));
    expect_nothing_touched();
    expect_path_values_untouched(paths);
    EXPECT_EQ(snapshot(installation.folder()), before);
}

// The counterparts of the silent switches, with the letter case swapped, plus a start without
// arguments. Posting SC_CLOSE is what the title bar's close box does, so that row takes another
// way out than the cancel button.
INSTANTIATE_TEST_SUITE_P(
    Closing, WindowLeftAlone,
    ::testing::Values(WindowCase{"LowerSlashSCancelled", L"/s",
                                 [](HWND window) { press(window, IDC_UNINSTALL_CANCEL); }},
                      WindowCase{
                          "UpperDashSClosedByItsBox", L"-S",
                          [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
                      WindowCase{"NoArgumentsCancelled", L"",
                                 [](HWND window) { press(window, IDC_UNINSTALL_CANCEL); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UninstallProgram, WindowIsAFixedCentredFrameWithTwoOwnerDrawnButtons) {
    const Installation installation(L"C:\\Apps\\VEK Varuvid");
    RunningProgram program(installation.uninstaller(), L"");
    const HWND window = wait_for_window(program.id(), UNINSTALLER_CLASS);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window_text(window), L"Gỡ cài đặt VEK Varuvid");
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    // The mask picks the frame bits: 0x00C00000 (caption) + 0x00080000 (system menu) + 0x00020000
    // (minimize box) = 0x00CA0000. A sizing border (0x00040000) or a maximize box (0x00010000)
    // would change the sum. Bits outside the mask, such as visibility, are not compared.
    EXPECT_EQ(style & 0x00FF0000u, 0x00CA0000u) << std::hex << style;
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, 480);
    EXPECT_EQ(frame.bottom - frame.top, 290);
    // Centred on the whole primary screen, not on the work area without the taskbar. On 1024 x 768
    // this gives left (1024 - 480) / 2 = 272 and top (768 - 290) / 2 = 239.
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - 480) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - 290) / 2);

    struct Row {
        int id;
        const wchar_t *caption;
        RECT place;
    };
    // The places are client coordinates as left, top, right, bottom: buttons of 140 x 42 and 110 x
    // 42 pixels with a gap of 20 between them. The caption areas in the font test below repeat
    // these numbers, so a moved button has to be changed in both.
    for (const Row &row : {Row{IDC_UNINSTALL, L"GỠ CÀI ĐẶT", {160, 200, 300, 242}},
                           Row{IDC_UNINSTALL_CANCEL, L"HỦY BỎ", {320, 200, 430, 242}}}) {
        const HWND button = GetDlgItem(window, row.id);
        ASSERT_NE(button, nullptr) << row.id;
        EXPECT_EQ(window_text(button), row.caption);
        // The whole style is compared: WS_CHILD 0x40000000 + WS_VISIBLE 0x10000000 + BS_OWNERDRAW
        // 0x0B. Any further bit, such as a tab stop, fails here.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)), 0x5000000Bu);
        RECT place;
        GetWindowRect(button, &place);
        // GetWindowRect answers in screen coordinates; the RECT is passed as its two corner points
        // to turn them into the client coordinates of the table.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&place), 2);
        EXPECT_TRUE(EqualRect(&place, &row.place)) << row.id;
    }
    // Lets the program end on its own, so that the destructor does not have to terminate it.
    press(window, IDC_UNINSTALL_CANCEL);
    EXPECT_TRUE(program.wait(10s));
}

// The parameter tells whether the fake timeout.exe is on PATH.
class WindowedUninstall : public UninstallProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowedUninstall, RunsTheStepsReportsSuccessThenTheFolderGoes) {
    if (!GetParam())
        without_fake_timeout();
    // The fixture's default machine key has a sub-key and stays behind, which would rule out the
    // message of a complete uninstall. emplace destroys the old traces, with their cleanup, before
    // it writes the new ones.
    traces_.emplace(InstallationTraces::MachineKey::plain);
    const Installation installation(L"C:\\Apps\\VEK Varuvid");
    const PathValues paths(installation.folder());
    RunningProgram program(installation.uninstaller(), L"");
    MessageBoxView view;
    // The box is left open on purpose: the checks up to the posted IDOK describe the state while
    // the program waits for its answer.
    const HWND box = press_uninstall(program, view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(view.title, L"Gỡ cài đặt thành công");
    EXPECT_EQ(view.text, L"VEK Varuvid đã được gỡ cài đặt hoàn toàn khỏi máy tính của bạn.");
    // While the box is open the steps are done and the removal not started.
    EXPECT_TRUE(traces_->shortcuts_left().empty());
    EXPECT_FALSE(traces_->machine_key_exists());
    EXPECT_FALSE(traces_->user_key_exists());
    expect_path_values_edited(paths);
    EXPECT_EQ(list_names(installation.folder()), std::vector<std::wstring>{L"vek-uninstall.exe"});
    EXPECT_FALSE(is_removing(program));

    // Posted rather than sent, so the test does not wait for the box to handle it. Only now does
    // the program go on to start the removal of its own file.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    expect_exit_code(program, 0u);
    expect_folder_goes_soon(program, installation.folder());
}

// Names the two runs Fake and Missing; both expect the same course.
INSTANTIATE_TEST_SUITE_P(TimeoutExe, WindowedUninstall, ::testing::Values(true, false),
                         [](const auto &info) {
                             return std::string(info.param ? "Fake" : "Missing");
                         });

// Keeps the fixture's default traces: the sub-key under the machine's uninstall key makes that key
// the one entry that stays. The folder still goes, and the program still ends with 0.
TEST_F(UninstallProgram, WindowNamesAnEntryThatStayed) {
    const Installation installation(L"C:\\Apps\\VEK Varuvid");
    RunningProgram program(installation.uninstaller(), L"");
    const MessageBoxView view = uninstall_in_the_window(program);
    EXPECT_EQ(view.title, L"Gỡ cài đặt VEK Varuvid");
    EXPECT_EQ(view.text, L"Các lối tắt và mục gỡ cài đặt của VEK Varuvid đã được xóa.\n\n"
                         L"Không thể xóa các mục sau:\n" +
                             InstallationTraces::machine_key_name() +
                             L"\n\nCác tệp chương trình và thư mục cài đặt của VEK Varuvid đã "
                             L"được xóa.");
    expect_folder_goes_soon(program, installation.folder());
}

// A user's Path too large to read keeps the folder's entry: the box says so
// instead of a complete uninstall.
TEST_F(UninstallProgram, WindowNamesAPathValueItCouldNotEdit) {
    // With a machine key that can be deleted, the Path value is the only thing left to report.
    traces_.emplace(InstallationTraces::MachineKey::plain);
    const Installation installation(L"C:\\Apps\\VEK Varuvid");
    const PathValues paths(installation.folder());
    // 3 + 33000 + 1 + 19 = 33,023 characters, more than the 32,767 an environment variable can
    // hold. The folder stands at the end, so an edit of this value would have to drop it.
    const std::wstring too_large =
        L"D:\\" + std::wstring(33000, L'x') + L";" + installation.folder().wstring();
    // Must come after PathValues, whose constructor writes its own text to the same value, and
    // before the program starts.
    write_string(HKEY_CURRENT_USER, L"Environment", L"Path", too_large);
    RunningProgram program(installation.uninstaller(), L"");
    const MessageBoxView view = uninstall_in_the_window(program);
    EXPECT_EQ(view.title, L"Gỡ cài đặt VEK Varuvid");
    EXPECT_EQ(view.text, L"Các lối tắt và mục gỡ cài đặt của VEK Varuvid đã được xóa.\n\n"
                         L"Không thể xóa thư mục cài đặt khỏi giá trị Path trong:\n"
                         L"HKEY_CURRENT_USER\\Environment\n\n"
                         L"Các tệp chương trình và thư mục cài đặt của VEK Varuvid đã được "
                         L"xóa.");
    // The refused value is kept to the last character, not cut short, and the failure on the
    // user's side does not keep the machine's value from being edited.
    EXPECT_EQ(value_text(paths.user()), too_large);
    EXPECT_EQ(value_text(paths.machine()), paths.machine_without_folder());
    expect_folder_goes_soon(program, installation.folder());
}

// A desktop whose "VEK Varuvid.lnk" is a Unix link to a file of the user's,
// and a Start menu whose "VEK Varuvid" is one to an empty folder of the
// user's (installation.sh): neither is followed, both stay, named in the box.
TEST_F(UninstallProgram, AShortcutOrStartMenuFolderThatIsALinkIsNotFollowed) {
    const std::filesystem::path desktop = L"C:\\Apps\\Desktop-link";
    const std::filesystem::path start_menu = L"C:\\Apps\\Start-menu-link";
    const std::filesystem::path notes = uninstall_outside() / L"ghi chú.txt";
    const std::filesystem::path empty_folder = uninstall_outside() / L"Thư mục trống";
    // Checked first, since with a link missing the program would have nothing to leave alone and
    // the test would prove nothing.
    ASSERT_TRUE(entry_exists(desktop / L"VEK Varuvid.lnk") &&
                entry_exists(start_menu / L"VEK Varuvid"))
        << "the fixture's Unix link (installation.sh) is missing, or so is what it leads to";
    const std::string before = read_text(notes);
    const Installation installation(L"C:\\Apps\\VEK Varuvid");
    // Locals are destroyed before the fixture's traces_, whose destructor asks for the Start-menu
    // folders again to clean up there.
    const KnownFolderOverride linked_desktop(L"Desktop", desktop);
    const KnownFolderOverride linked_programs(L"Programs", start_menu);
    // Stops before the start if the redirection has no effect; the program would then work on the
    // ordinary Desktop and Start menu.
    ASSERT_EQ(shell_folder(CSIDL_DESKTOPDIRECTORY), desktop);
    ASSERT_EQ(shell_folder(CSIDL_PROGRAMS), start_menu);
    RunningProgram program(installation.uninstaller(), L"");
    const MessageBoxView view = uninstall_in_the_window(program);
    EXPECT_EQ(view.title, L"Gỡ cài đặt VEK Varuvid");
    // Only the heading and the two links, in this order, are looked for; what the box says after
    // them is left open.
    EXPECT_NE(view.text.find(L"Không thể xóa các mục sau:\n"
                             L"C:\\Apps\\Desktop-link\\VEK Varuvid.lnk\n"
                             L"C:\\Apps\\Start-menu-link\\VEK Varuvid\n"),
              std::wstring::npos)
        << view.text;
    // The targets are checked as well as the links: deleting or emptying through a link would
    // leave the link itself in place.
    EXPECT_EQ(read_text(notes), before);
    EXPECT_TRUE(entry_exists(empty_folder));
    EXPECT_TRUE(entry_exists(desktop / L"VEK Varuvid.lnk"));
    EXPECT_TRUE(entry_exists(start_menu / L"VEK Varuvid"));
    EXPECT_TRUE(wait_for_its_commands(program));
}

TEST_F(UninstallProgram, WindowTellsTheFolderStaysForTheFilesItHolds) {
    traces_.emplace(InstallationTraces::MachineKey::plain);
    // What an earlier uninstall left: the uninstaller, beside a file of the user's.
    Installation installation(L"C:\\Apps\\Other", {L"vek-uninstall.exe"});
    // Declared after the installation and so destroyed before it: the user's file goes before the
    // folder does.
    WrittenFiles users;
    users.write(installation.folder() / L"Báo cáo.docx", "the user's report");
    const PathValues paths(installation.folder());
    RunningProgram program(installation.uninstaller(), L"");
    const MessageBoxView view = uninstall_in_the_window(program);
    // A folder kept for other files still counts as success; only the text mentions it.
    EXPECT_EQ(view.title, L"Gỡ cài đặt thành công");
    EXPECT_EQ(view.text, L"Các lối tắt và mục gỡ cài đặt của VEK Varuvid đã được xóa.\n\n"
                         L"Các tệp chương trình của VEK Varuvid đã được xóa.\n\n"
                         L"Thư mục cài đặt được giữ lại vì còn chứa các tệp khác:\n"
                         L"C:\\Apps\\Other");

    // The uninstaller's file goes some time after the program's exit, so it is polled for.
    EXPECT_TRUE(wait_until([&] { return !entry_exists(installation.uninstaller()); }, 12s));
    // A command that wrongly went on to remove the folder must have had its chance before the
    // listing is taken.
    EXPECT_TRUE(wait_for_its_commands(program));
    EXPECT_EQ(list_names(installation.folder()), std::vector<std::wstring>{L"Báo cáo.docx"});
    EXPECT_EQ(read_text(installation.folder() / L"Báo cáo.docx"), "the user's report");
    // No cleaner beside the uninstaller: the Path values stay as they were.
    expect_path_values_untouched(paths);
}

TEST_F(UninstallProgram, WindowTellsAFolderWhoseNameEndsInABlankIsKept) {
    // A sibling that the system's trimming of the blank would name instead.
    const Installation sibling(L"C:\\Apps\\VEK", {});
    Installation installation(L"C:\\Apps\\VEK ", {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"});
    const FolderSnapshot before = snapshot(installation.folder());
    RunningProgram program(installation.uninstaller(), L"");
    const MessageBoxView view = uninstall_in_the_window(program);
    EXPECT_EQ(view.title, L"Gỡ cài đặt VEK Varuvid");
    EXPECT_NE(view.text.find(L"Các tệp chương trình vẫn được giữ nguyên trong thư mục:\n"
                             L"C:\\Apps\\VEK \n\n"
                             L"Tên thư mục này kết thúc bằng dấu cách hoặc dấu chấm nên không bị "
                             L"xóa."),
              std::wstring::npos)
        << view.text;
    // The folder is refused as a whole: no removal is started, the cleaner beside the uninstaller
    // stays too, and the sibling is still there.
    EXPECT_FALSE(is_removing(program));
    EXPECT_EQ(snapshot(installation.folder()), before);
    EXPECT_TRUE(entry_exists(sibling.folder()));
}

// Without a font standing in for "Segoe UI" GDI+ has no family of that name
// and no generic sans-serif one: the window still draws every caption.
class WindowWithoutSegoeUi : public UninstallProgram {};

TEST_F(WindowWithoutSegoeUi, StillShowsEveryText) {
    // The font mapping is a registry value of the user's, seen by every process the user starts,
    // not just by this test's.
    require_lock("system_settings");
    const Installation installation(L"C:\\Apps\\VEK Varuvid");
    HWND window = nullptr;
    // Optional, so that the program can start inside the block below and live on after the mapping
    // is back.
    std::optional<RunningProgram> program;
    {
        // Wine reads the mapping when a process starts: taken away only for
        // this start, and back before the window is looked at.
        const RegistryValueOverride no_segoe(
            HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", L"Segoe UI", std::nullopt);
        program.emplace(installation.uninstaller(), L"");
        // Waiting inside the block keeps the mapping away until the process is up; ending the
        // block right after the start could give it back too early.
        window = wait_for_window(program->id(), UNINSTALLER_CLASS);
    }
    ASSERT_NE(window, nullptr);
    RECT client;
    GetClientRect(window, &client);
    // The capture takes a screen area; its pixel (0, 0) is then the client area's corner, so the
    // caption areas can be used as they are.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&client), 2);
    Pixels shot;
    // Counts exact matches of a colour only, so the blended edge pixels of smoothed letters do not
    // count. It holds shot by reference and sees each new capture.
    const auto colour_count = [&](const RECT &area, std::uint32_t rgb) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                n += shot.rgb[static_cast<std::size_t>(y) * shot.width + x] == rgb;
        return n;
    };
    struct Caption {
        const char *what;
        RECT area;
        std::uint32_t colour;
        int at_least;
    };
    const int w = client.right - client.left;
    // The thresholds lie far below the size of the areas: a button area of 140 x 42 has 5,880
    // pixels and needs more than 30 in the caption's colour. They prove that text is there, not
    // which text.
    const Caption captions[] = {
        {"title", {20, 12, 330, 40}, 0xFF5A5F, 40},
        {"subtitle", {20, 42, w, 69}, 0x96A0B4, 20},
        {"question", {25, 95, w - 25, 175}, 0xE6EBF5, 100},
        {"uninstall caption", {160, 200, 300, 242}, 0xFFFFFF, 30},
        {"cancel caption", {320, 200, 430, 242}, 0xC8D2E1, 20},
    };
    const auto drawn = [&](const Caption &caption) {
        return colour_count(caption.area, caption.colour) > caption.at_least;
    };
    // The window and its buttons paint one after another.
    wait_until(
        [&] {
            // The width is compared before any caption is counted, because the counting indexes
            // the rows with it. A timeout is not checked here; the expectations below then name
            // the captions that are missing.
            shot = capture_screen(client);
            return shot.width == w && std::all_of(std::begin(captions), std::end(captions), drawn);
        },
        5s);
    // Saved before the checks, so a failing run leaves its picture too.
    save_png(shot, executable_folder() / L"uninstaller-without-segoe-ui.png");
    ASSERT_EQ(shot.width, w);
    for (const Caption &caption : captions)
        EXPECT_TRUE(drawn(caption)) << "no " << caption.what;
    press(window, IDC_UNINSTALL_CANCEL);
    EXPECT_TRUE(program->wait(10s));
}

} // namespace
} // namespace vek::test
