/*
 * Drives the real uninstaller from outside and compares what it leaves behind with the state the
 * test started from. An uninstall through the window runs in a fixed order: wait for the window,
 * post its button, wait for the message box, post OK, then wait for the exit code. The checks read
 * shortcuts, registry keys and `Path` values through objects shared with the tests. The folder
 * check expects the folder to be there at first, so it has to come before the deferred removal is
 * through.
 */
#include "uninstall_program_fixture.hpp"

#include <algorithm>

namespace vek::test {

using namespace std::chrono_literals;

// Two absent values are equal. Once both sides agree on has_value(), `!a` settles the empty case
// before either is dereferenced.
bool same(const std::optional<RegistryValue> &a, const std::optional<RegistryValue> &b) {
    return a.has_value() == b.has_value() && (!a || (a->type == b->type && a->data == b->data));
}

// Posts rather than sends: a sent message would not return while the handler shows a modal message
// box.
void press(HWND window, int id) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

WrittenFiles::~WrittenFiles() {
    try {
        // Goes from the newest path to the oldest. An exception leaving a destructor would end the
        // test program, so a failed clean-up is passed over.
        for (auto path = written_.rbegin(); path != written_.rend(); ++path)
            remove_tree(*path);
    } catch (...) {
    }
}

void WrittenFiles::write(const std::filesystem::path &path, std::string_view bytes) {
    // The first level that did not exist goes with the file.
    std::filesystem::path made = path;
    // Must run before the write creates the folders. With C:\A there and C:\A\B\C\f.txt to write,
    // `made` climbs from the file to C and then to B, so removing B takes all that was added.
    while (made.has_parent_path() && !entry_exists(made.parent_path()))
        made = made.parent_path();
    write_text(path, bytes);
    written_.push_back(made);
}

void UninstallProgram::expect_steps_done() const {
    EXPECT_TRUE(traces_->shortcuts_left().empty());
    EXPECT_TRUE(entry_exists(traces_->users_own_file()));
    EXPECT_FALSE(traces_->user_key_exists());
    EXPECT_TRUE(traces_->machine_key_exists());
}

void UninstallProgram::expect_nothing_touched() const {
    EXPECT_EQ(traces_->shortcuts_left().size(), traces_->shortcut_count());
    EXPECT_TRUE(traces_->user_key_exists());
    EXPECT_TRUE(traces_->machine_key_exists());
}

void UninstallProgram::expect_path_values_edited(const PathValues &paths) {
    const auto machine = paths.machine();
    EXPECT_EQ(value_text(machine), paths.machine_without_folder());
    EXPECT_EQ(machine->type, paths.machine_at_start()->type);
    const auto user = paths.user();
    EXPECT_EQ(value_text(user), PathValues::USER_WITHOUT_FOLDER);
    EXPECT_EQ(user->type, static_cast<DWORD>(REG_SZ));
}

void UninstallProgram::expect_path_values_untouched(const PathValues &paths) {
    EXPECT_TRUE(same(paths.machine(), paths.machine_at_start()));
    EXPECT_TRUE(same(paths.user(), paths.user_at_start()));
}

void UninstallProgram::expect_folder_goes_soon(const RunningProgram &program,
                                               const std::filesystem::path &folder) const {
    EXPECT_TRUE(entry_exists(folder));
    EXPECT_TRUE(is_removing(program));
    EXPECT_TRUE(wait_until([&] { return !entry_exists(folder); }, 12s)) << folder;
    if (timeout_) {
        EXPECT_TRUE(timeout_->calls().empty()) << "timeout.exe was run";
    }
}

bool UninstallProgram::is_removing(const RunningProgram &program) const {
    const auto running = program.programs_running();
    // Either sign is enough: cmd.exe is still running, or a recorded call of timeout.exe shows
    // that the command got that far. `timeout_` may be empty, hence the test before its use.
    return std::find(running.begin(), running.end(), L"cmd.exe") != running.end() ||
           (timeout_ && !timeout_->calls().empty());
}

bool UninstallProgram::wait_for_its_commands(const RunningProgram &program) {
    return wait_until([&] { return program.programs_running().empty(); }, 15s);
}

void UninstallProgram::expect_exit_code(RunningProgram &program, DWORD expected) {
    const auto code = program.wait(30s);
    // Leaves this helper when the wait ran out, before the empty optional is read.
    ASSERT_TRUE(code) << "the program still runs";
    EXPECT_EQ(*code, expected);
}

HWND UninstallProgram::press_uninstall(const RunningProgram &program, MessageBoxView &view) {
    const HWND window = wait_for_window(program.id(), UNINSTALLER_CLASS);
    EXPECT_NE(window, nullptr) << "no window";
    press(window, IDC_UNINSTALL);
    const HWND box = wait_for_window(program.id(), L"#32770");
    EXPECT_NE(box, nullptr) << "no message box";
    if (box)
        view = read_message_box(box);
    EXPECT_EQ(view.owner, window);
    return box;
}

MessageBoxView UninstallProgram::uninstall_in_the_window(RunningProgram &program) {
    MessageBoxView view;
    const HWND box = press_uninstall(program, view);
    if (box)
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    expect_exit_code(program, 0u);
    return view;
}

} // namespace vek::test
