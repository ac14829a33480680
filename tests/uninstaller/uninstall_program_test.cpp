// The installed vek-uninstall.exe run for real in the test prefix: silent and
// windowed, on real installations and on folders that are none, with the
// shortcuts, uninstall keys and Path values an installation leaves.
#include "temp_tree.hpp"
#include "uninstall_test_support.hpp"

#include <knownfolders.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vek::test {
namespace {

using namespace std::chrono_literals;

constexpr const wchar_t *WINDOW_CLASS = L"VEKCleanerUninstallerClass";
constexpr int IDC_UNINSTALL = 1001;
constexpr int IDC_UNINSTALL_CANCEL = 1002;
constexpr DWORD EXIT_FOLDER_KEPT = 2;

std::wstring downloads_folder() {
    return known_folder(FOLDERID_Downloads);
}

bool same(const std::optional<RegistryValue> &a, const std::optional<RegistryValue> &b) {
    return a.has_value() == b.has_value() && (!a || (a->type == b->type && a->data == b->data));
}

void press(HWND window, int id) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

class UninstallProgram : public ::testing::Test {
protected:
    // Shortcuts deleted, the Start-menu folder kept for the user's file, the
    // user's key deleted and the machine's (it has a sub-key) kept.
    void expect_steps_done() const {
        EXPECT_TRUE(traces_.shortcuts_left().empty());
        EXPECT_TRUE(entry_exists(traces_.users_own_file()));
        EXPECT_FALSE(traces_.user_key_exists());
        EXPECT_TRUE(traces_.machine_key_exists());
    }
    void expect_nothing_touched() const {
        EXPECT_EQ(traces_.shortcuts_left().size(), traces_.shortcut_count());
        EXPECT_TRUE(traces_.user_key_exists());
        EXPECT_TRUE(traces_.machine_key_exists());
    }
    static void expect_path_values_edited(const PathValues &paths) {
        const auto machine = paths.machine();
        EXPECT_EQ(value_text(machine), paths.machine_without_folder());
        EXPECT_EQ(machine->type, paths.machine_at_start()->type);
        const auto user = paths.user();
        EXPECT_EQ(value_text(user), PathValues::USER_WITHOUT_FOLDER);
        EXPECT_EQ(user->type, static_cast<DWORD>(REG_SZ));
    }
    static void expect_path_values_untouched(const PathValues &paths) {
        EXPECT_TRUE(same(paths.machine(), paths.machine_at_start()));
        EXPECT_TRUE(same(paths.user(), paths.user_at_start()));
    }
    // The folder outlives the program for the interpreter's one-second wait.
    void expect_folder_goes_after_a_second(const RunningProgram &program,
                                           const std::filesystem::path &folder) const {
        EXPECT_TRUE(entry_exists(folder));
        EXPECT_TRUE(is_removing(program));
        EXPECT_TRUE(wait_until([&] { return !entry_exists(folder); }, 8s)) << folder;
        const auto calls = timeout_.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].find(L"/t 1 /nobreak"), std::wstring::npos) << calls[0];
    }

    // A command interpreter of the program's is waiting to remove a folder.
    // It lives until its wait is over, so right after the program ended
    // (or while its box is open) it shows whether one was started.
    bool is_removing(const RunningProgram &program) const {
        const auto running = program.programs_running();
        return std::find(running.begin(), running.end(), L"cmd.exe") != running.end() ||
               !timeout_.calls().empty();
    }

    // The program ends by itself, with that code.
    static void expect_exit_code(RunningProgram &program, DWORD expected) {
        const auto code = program.wait(30s);
        ASSERT_TRUE(code) << "the program still runs";
        EXPECT_EQ(*code, expected);
    }
    // Waits for the program's window, presses its uninstall button and reads
    // the message box that comes, which stays open.
    static HWND press_uninstall(const RunningProgram &program, MessageBoxView &view) {
        const HWND window = wait_for_window(program.id(), WINDOW_CLASS);
        EXPECT_NE(window, nullptr) << "no window";
        press(window, IDC_UNINSTALL);
        const HWND box = wait_for_window(program.id(), L"#32770");
        EXPECT_NE(box, nullptr) << "no message box";
        if (box)
            view = read_message_box(box);
        EXPECT_EQ(view.owner, window);
        return box;
    }

    FakeTimeout timeout_;
    InstallationTraces traces_;
};

struct SilentCase {
    const char *name;
    std::wstring arguments;
};

void PrintTo(const SilentCase &c, std::ostream *out) {
    *out << c.name;
}

class SilentUninstall : public UninstallProgram,
                        public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentUninstall, RunsEveryStepAndTheFolderGoesWithoutAWindow) {
    const std::string name = GetParam().name;
    const Installation installation(L"C:\\Apps\\Varuvid " + std::wstring(name.begin(), name.end()));
    const PathValues paths(installation.folder());
    RunningProgram program(installation.uninstaller(), GetParam().arguments);
    expect_exit_code(program, 0u);
    expect_steps_done();
    expect_path_values_edited(paths);
    expect_folder_goes_after_a_second(program, installation.folder());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SilentUninstall,
    ::testing::Values(SilentCase{"Upper", L"/S"}, SilentCase{"Word", L"/silent"},
                      SilentCase{"WordUpper", L"/SILENT"}, SilentCase{"Dash", L"-s"},
                      SilentCase{"PathHoldingDashS", L"C:\\my-stuff\\notes.txt"}),
    [](const auto &info) { return std::string(info.param.name); });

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

TEST_P(WindowLeftAlone, TouchesNothing) {
    const Installation installation(L"C:\\Apps\\VEK Varuvid");
    const PathValues paths(installation.folder());
    const FolderSnapshot before = snapshot(installation.folder());
    RunningProgram program(installation.uninstaller(), GetParam().arguments);
    const HWND window = wait_for_window(program.id(), WINDOW_CLASS);
    ASSERT_NE(window, nullptr) << "no window opened";
    GetParam().close(window);
    expect_exit_code(program, 0u);
    // Nothing changes later: the program ended without starting a removal.
    EXPECT_FALSE(is_removing(program));
    expect_nothing_touched();
    expect_path_values_untouched(paths);
    EXPECT_EQ(snapshot(installation.folder()), before);
}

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
    const HWND window = wait_for_window(program.id(), WINDOW_CLASS);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window_text(window), L"Gỡ cài đặt VEK Varuvid");
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    EXPECT_EQ(style & 0x00FF0000u, 0x00CA0000u) << std::hex << style;
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, 480);
    EXPECT_EQ(frame.bottom - frame.top, 290);
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - 480) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - 290) / 2);

    struct Row {
        int id;
        const wchar_t *caption;
        RECT place;
    };
    for (const Row &row : {Row{IDC_UNINSTALL, L"GỠ CÀI ĐẶT", {160, 200, 300, 242}},
                           Row{IDC_UNINSTALL_CANCEL, L"HỦY BỎ", {320, 200, 430, 242}}}) {
        const HWND button = GetDlgItem(window, row.id);
        ASSERT_NE(button, nullptr) << row.id;
        EXPECT_EQ(window_text(button), row.caption);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)), 0x5000000Bu);
        RECT place;
        GetWindowRect(button, &place);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&place), 2);
        EXPECT_TRUE(EqualRect(&place, &row.place)) << row.id;
    }
    press(window, IDC_UNINSTALL_CANCEL);
    EXPECT_TRUE(program.wait(10s));
}

TEST_F(UninstallProgram, UninstallButtonRunsTheStepsReportsSuccessThenTheFolderGoes) {
    const Installation installation(L"C:\\Apps\\VEK Varuvid");
    const PathValues paths(installation.folder());
    RunningProgram program(installation.uninstaller(), L"");
    MessageBoxView view;
    const HWND box = press_uninstall(program, view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(view.title, L"Gỡ cài đặt thành công");
    EXPECT_EQ(view.text, L"VEK Varuvid đã được gỡ cài đặt hoàn toàn khỏi máy tính của bạn.");
    // While the box is open the steps are done and the removal not started.
    expect_steps_done();
    expect_path_values_edited(paths);
    EXPECT_FALSE(is_removing(program));

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    expect_exit_code(program, 0u);
    expect_folder_goes_after_a_second(program, installation.folder());
}

TEST_F(UninstallProgram, WindowNamesAFolderThatIsNoInstallationAndKeepsIt) {
    Installation installation(L"C:\\Apps\\Other", {L"vek-uninstall.exe"});
    write_text(installation.folder() / L"Báo cáo.docx", "the user's report");
    const PathValues paths(installation.folder());
    const FolderSnapshot before = snapshot(installation.folder());
    RunningProgram program(installation.uninstaller(), L"");
    MessageBoxView view;
    const HWND box = press_uninstall(program, view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(view.title, L"Gỡ cài đặt VEK Varuvid");
    EXPECT_NE(view.text.find(L"Các tệp chương trình vẫn được giữ nguyên trong thư mục:\n"
                             L"C:\\Apps\\Other\n"),
              std::wstring::npos)
        << view.text;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    expect_exit_code(program, 0u);

    // Nothing changes later: the program ended without starting a removal.
    EXPECT_FALSE(is_removing(program));
    expect_steps_done();
    expect_path_values_untouched(paths);
    EXPECT_EQ(snapshot(installation.folder()), before);
    remove_tree(installation.folder() / L"Báo cáo.docx");
}

// A folder the uninstaller was copied into that is no installation of ours,
// with a folder beside it that a wrong removal would hit.
struct KeptCase {
    const char *name;
    std::function<std::wstring()> folder;
    std::vector<std::wstring> programs;
    std::wstring decoy; // empty: none
};

void PrintTo(const KeptCase &c, std::ostream *out) {
    *out << c.name;
}

class SilentUninstallKeeps : public UninstallProgram,
                             public ::testing::WithParamInterface<KeptCase> {};

TEST_P(SilentUninstallKeeps, EveryFileAndThePathValuesAndFailsItsExitCode) {
    const KeptCase &c = GetParam();
    Installation installation(c.folder(), c.programs);
    const std::filesystem::path users_file = installation.folder() / L"Ảnh của tôi.jpg";
    write_text(users_file, "the user's photo");
    std::optional<Installation> decoy;
    if (!c.decoy.empty()) {
        decoy.emplace(c.decoy, std::vector<std::wstring>{});
        write_text(decoy->folder() / L"Hợp đồng.pdf", "the user's contract");
    }
    const PathValues paths(installation.folder());
    const FolderSnapshot before = snapshot(installation.folder());
    const FolderSnapshot decoy_before = decoy ? snapshot(decoy->folder()) : FolderSnapshot{};

    RunningProgram program(installation.uninstaller(), L"/S");
    expect_exit_code(program, EXIT_FOLDER_KEPT);
    expect_steps_done();
    expect_path_values_untouched(paths);
    // Nothing changes later: the program ended without starting a removal.
    EXPECT_FALSE(is_removing(program));
    EXPECT_EQ(snapshot(installation.folder()), before);
    if (decoy) {
        EXPECT_EQ(snapshot(decoy->folder()), decoy_before);
    }
    remove_tree(users_file);
    if (decoy)
        remove_tree(decoy->folder() / L"Hợp đồng.pdf");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SilentUninstallKeeps,
    ::testing::Values(
        KeptCase{"DownloadsWithTheUninstallerAlone", downloads_folder, {L"vek-uninstall.exe"}, L""},
        KeptCase{"DownloadsWithThePrograms",
                 downloads_folder,
                 {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"},
                 L""},
        KeptCase{"DriveRoot",
                 [] { return std::wstring(L"V:\\"); },
                 {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"},
                 L""},
        KeptCase{"PercentInTheName",
                 [] { return std::wstring(L"C:\\Apps\\Tools%OS%"); },
                 {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"},
                 L"C:\\Apps\\ToolsWindows_NT"},
        KeptCase{"ExclamationInTheName",
                 [] { return std::wstring(L"C:\\Apps\\Tools!OS!"); },
                 {L"vek-uninstall.exe", L"vek-cleaner-cli.exe"},
                 L"C:\\Apps\\ToolsWindows_NT"},
        KeptCase{"NoCleanerPrograms",
                 [] { return std::wstring(L"C:\\Apps\\Other"); },
                 {L"vek-uninstall.exe"},
                 L""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vek::test
