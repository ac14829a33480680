/*
 * Keeps the window on the stack for the whole message loop, and reports a failed init through the
 * services already moved into that window.
 */
#include "program.hpp"

#include "main_window.hpp"

namespace vek::gui {

int run_program(HINSTANCE instance, int show_command, WindowServices services) {
    MainWindow window(std::move(services));
    if (!window.init(instance, show_command)) {
        window.services.message_box(nullptr, L"Không thể khởi tạo giao diện VEK Varuvid!", L"Lỗi",
                                    MB_ICONERROR | MB_OK);
        return 1;
    }
    return window.run_message_loop();
}

} // namespace vek::gui
