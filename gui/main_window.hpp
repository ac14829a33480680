// The single main-window object of vek-cleaner: the window and its controls,
// fonts, brushes, icon and logo, tab and mode, the run state, the last run's
// totals and items, the engine, the worker thread, the log lock and the
// header status. It outlives its window; the child windows belong to the
// window and are never destroyed here.
#pragma once

#include "control_ids.hpp"
#include "window_services.hpp"

#include "vek/engine_parts.hpp"
#include "vek/records.hpp"
#include "vek/unique_gui.hpp"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vek::gui {

inline constexpr wchar_t MAIN_WINDOW_CLASS[] = L"VEKCleanerMainWindowClass";
inline constexpr int MAIN_WINDOW_WIDTH = 940;
inline constexpr int MAIN_WINDOW_HEIGHT = 730;
inline constexpr DWORD MAIN_WINDOW_STYLE = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Repainted when the link's hover state changes; holds the whole link.
inline constexpr RECT HEADER_LINK_STRIP{140, 50, 900, 85};

// The title: the product, then the maker's web address in brackets.
std::wstring main_window_title();

class MainWindow {
public:
    explicit MainWindow(WindowServices window_services = {});
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;
    ~MainWindow();

    // Program entry and binding.
    bool init(HINSTANCE program_instance, int show_command);
    int run_message_loop();
    static LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam);
    void load_logo();

    // Window messages and run state.
    LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void set_busy(bool is_busy);
    void update_status(std::uint64_t files, std::uint64_t bytes, std::wstring text);
    void append_log(const std::wstring &line);

    // Controls, buttons, painting, commands.
    void create_controls(HWND window);
    void switch_tab(int tab);
    void draw_button(const DRAWITEMSTRUCT &item);
    static LRESULT CALLBACK hover_button_proc(HWND button, UINT message, WPARAM wparam,
                                              LPARAM lparam, UINT_PTR subclass_id,
                                              DWORD_PTR reference_data);
    void on_paint(HWND window);
    void on_command(HWND window, int id);
    void on_empty_recycle_bin();
    void set_mode(bool advanced);

    // Scan and clean runs; each returns at once, starting nothing, while busy.
    void start_module_run(bool do_clean);
    void start_folder_run(const std::wstring &folder, bool do_clean);
    // From the worker: posts to the window while it lives; false once the
    // window is being destroyed or the post fails.
    bool post_from_worker(UINT message, WPARAM wparam, LPARAM lparam);

    HWND hwnd = nullptr;
    HINSTANCE instance = nullptr;
    win::unique_gdiplus_token gdiplus_token;
    std::unique_ptr<Gdiplus::Image> logo;

    HWND tab_cleanup_hwnd = nullptr;
    HWND tab_tools_hwnd = nullptr;
    HWND scan_hwnd = nullptr;
    HWND clean_hwnd = nullptr;
    HWND empty_recycle_bin_hwnd = nullptr;
    HWND scan_folder_hwnd = nullptr;
    HWND clear_log_hwnd = nullptr;
    HWND mode_safe_hwnd = nullptr;
    HWND mode_advanced_hwnd = nullptr;
    HWND details_hwnd = nullptr;
    HWND check_system_temp_hwnd = nullptr;
    HWND check_windows_cache_hwnd = nullptr;
    HWND check_browser_cache_hwnd = nullptr;
    HWND check_app_cache_hwnd = nullptr;
    HWND check_pattern_files_hwnd = nullptr;
    HWND check_recycle_bin_hwnd = nullptr;
    HWND tool_dns_cloudflare_hwnd = nullptr;
    HWND tool_dns_google_hwnd = nullptr;
    HWND tool_dns_adguard_hwnd = nullptr;
    HWND tool_dns_quad9_hwnd = nullptr;
    HWND tool_dns_dhcp_hwnd = nullptr;
    HWND tool_flush_dns_hwnd = nullptr;
    HWND tool_reset_network_hwnd = nullptr;
    HWND tool_trim_memory_hwnd = nullptr;
    HWND tool_ultimate_performance_hwnd = nullptr;
    HWND tool_fast_menu_hwnd = nullptr;
    HWND tool_restart_explorer_hwnd = nullptr;
    HWND tool_rebuild_icon_cache_hwnd = nullptr;
    HWND tool_toggle_hibernate_hwnd = nullptr;
    HWND progress_hwnd = nullptr;
    HWND log_hwnd = nullptr;

    win::unique_font font_title;
    win::unique_font font_normal;
    win::unique_font font_caption;
    win::unique_font font_log;
    win::unique_font font_counter;
    win::unique_font font_link_hover;
    win::unique_brush window_brush;
    win::unique_brush panel_brush;
    RECT link_rect{0, 0, 0, 0};
    bool link_hovered = false;
    win::unique_icon app_icon;
    int current_tab = TAB_CLEANUP;
    std::uint8_t advanced_mode = 0;
    std::atomic<bool> cancel_requested{false};
    std::uint64_t last_bytes = 0;
    std::uint64_t last_files = 0;
    std::uint64_t last_in_use = 0;
    std::uint64_t last_denied = 0;
    std::vector<utils::ScanItem> details;
    cleaner::CleanerEngine engine;
    std::shared_ptr<cleaner::PatternFileModule> pattern_module;
    std::thread worker;
    std::atomic<bool> busy{false};
    std::mutex log_mutex;
    // Held around each worker post and while the window stops taking them, so
    // that no payload is posted after the window has handled what was queued.
    std::mutex post_mutex;
    bool accepting_posts = false;
    std::uint64_t status_files = 0;
    std::uint64_t status_bytes = 0;
    std::wstring status_text = L"Sẵn sàng hoạt động";

    WindowServices services;

private:
    // One handler per routed message; nullopt lets the default procedure answer.
    std::optional<LRESULT> on_create(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_destroy(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_paint_message(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_erase_background(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_set_cursor(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_draw_item(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_command_message(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_button_colour(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_static_colour(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_mouse_move(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_left_button_up(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_worker_log(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_worker_status(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_worker_busy(HWND window, WPARAM wparam, LPARAM lparam);
    std::optional<LRESULT> on_worker_progress(HWND window, WPARAM wparam, LPARAM lparam);
    void begin_run();
    // False, with the busy state ended and a log line, when no thread starts.
    bool launch_worker(std::function<void()> body);
    friend struct MessageRoutes;
};

} // namespace vek::gui
