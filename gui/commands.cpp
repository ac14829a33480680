// on_command: a control's identifier to its action, as a table. Identifiers
// without a row do nothing; the notification code is not looked at.
#include "main_window.hpp"

#include <array>

namespace vek::gui {

namespace {

struct CommandRow {
    int id;
    void (*action)(MainWindow &window);
};

constexpr std::array<CommandRow, 2> COMMANDS{{
    {IDC_TAB_CLEANUP, [](MainWindow &window) { window.switch_tab(TAB_CLEANUP); }},
    {IDC_TAB_TOOLS, [](MainWindow &window) { window.switch_tab(TAB_TOOLS); }},
}};

} // namespace

void MainWindow::on_command(HWND, int id) {
    for (const CommandRow &row : COMMANDS) {
        if (row.id == id) {
            row.action(*this);
            return;
        }
    }
}

} // namespace vek::gui
