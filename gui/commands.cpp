// on_command: a control's identifier to its action, as a table. Identifiers
// without a row do nothing; the notification code is not looked at.
// Everything here runs on the GUI thread, the tools included.
#include "main_window.hpp"
#include "picked_folder.hpp"

#include "vek/format_size.hpp"
#include "vek/text.hpp"
#include "vek/tools/network_tools.hpp"
#include "vek/tools/tuning_tools.hpp"
#include "vek/unique_gui.hpp"

#include <shlobj.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace vek::gui {

namespace {

constexpr wchar_t FOLDER_PICKER_TITLE[] =
    L"Chọn thư mục để quét tìm tệp rác (.bak, .tmp, .old, .dmp):";

// Any answer other than IDYES counts as a refusal, so the caller goes on only after a clear yes.
bool confirmed(MainWindow &window, const wchar_t *text, const wchar_t *title) {
    return window.services.message_box(window.hwnd, text, title, MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

void inform(MainWindow &window, const std::wstring &text, const wchar_t *title) {
    window.services.message_box(window.hwnd, text, title, MB_ICONINFORMATION);
}

void show_error(MainWindow &window, const std::wstring &text) {
    window.services.message_box(window.hwnd, text, L"Lỗi", MB_ICONERROR);
}

// One button with two meanings, matching its look: it starts a preview run when idle and asks the
// current run to stop when busy.
void scan_or_stop(MainWindow &window) {
    if (!window.busy.load()) {
        window.start_module_run(false);
        return;
    }
    // Only raises a flag and returns. The run is not over yet at this point, and busy is not
    // touched here.
    window.cancel_requested.store(true);
    window.append_log(L"[HỆ THỐNG] Đang gửi yêu cầu DỪNG thao tác... Vui lòng chờ giây lát.");
}

void clean(MainWindow &window) {
    // The same run as the scan button starts, but with true for cleaning instead of a preview,
    // hence the question first.
    if (confirmed(window,
                  L"Bạn có chắc chắn muốn tiến hành dọn dẹp các tệp rác và bộ nhớ đệm đã chọn "
                  L"không?",
                  L"Xác Nhận Dọn Dẹp"))
        window.start_module_run(true);
}

// Picks a folder, checks that its path is usable, then lets the user choose between preview and
// cleaning. Each early return leaves without starting a run.
void scan_folder(MainWindow &window) {
    // The new dialog style needs an apartment on this thread.
    const win::com_apartment apartment;
    BROWSEINFOW info{};
    info.hwndOwner = window.hwnd;
    info.lpszTitle = FOLDER_PICKER_TITLE;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // Owns the item list the shell hands back, which is null when the dialog is cancelled. Being
    // declared after the apartment, it is released before the apartment closes.
    const win::unique_item_id_list item(window.services.browse_for_folder(info));
    if (!item)
        return;
    const PickedFolder picked = read_picked_folder(item.get());
    // No usable path is treated like a cancelled dialog, without a message.
    if (picked.verdict == PickedPathVerdict::none)
        return;
    if (picked.verdict == PickedPathVerdict::too_long) {
        inform(window,
               L"Đường dẫn của thư mục đã chọn quá dài (từ 259 ký tự trở lên) và có thể đã bị cắt "
               L"ngắn, nên thư mục này không được quét hay dọn dẹp.\nVui lòng chọn một thư mục có "
               L"đường dẫn ngắn hơn.",
               L"Đường Dẫn Quá Dài");
        // A path cut short could name a different folder, and cleaning would then delete files the
        // user did not choose.
        return;
    }
    const int answer = window.services.message_box(
        window.hwnd,
        L"Bạn muốn [QUÉT XEM THỬ] hay [DỌN DẸP NGAY]?\n\nNhấn 'Yes' để Quét Xem Thử\nNhấn 'No' "
        L"để Dọn Dẹp Ngay",
        L"Lựa Chọn Thao Tác", MB_YESNOCANCEL | MB_ICONQUESTION);
    // No is the answer that deletes, so it is compared by name: Cancel and any other result must
    // start nothing, which a plain else would not ensure.
    if (answer == IDYES)
        window.start_folder_run(picked.path, false);
    else if (answer == IDNO)
        window.start_folder_run(picked.path, true);
}

void clear_log(MainWindow &window) {
    ::SetWindowTextW(window.log_hwnd, L"");
    // Comes after the clearing, so this line is the first in the emptied log.
    window.append_log(L"[NHẬT KÝ] Đã làm sạch màn hình nhật ký.");
}

void details(MainWindow &window) {
    // During a run the list and the totals are the worker's.
    if (window.busy.load())
        return;
    // Nothing has been recorded to show, so the user is told to scan or clean first.
    if (window.details.empty()) {
        inform(window,
               L"Chưa có dữ liệu chi tiết quét hoặc dọn dẹp.\nVui lòng thực hiện 'QUÉT RÁC' hoặc "
               L"'DỌN DẸP' trước.",
               L"Xem Chi Tiết");
        return;
    }
    window.services.show_details(window.hwnd, window.details, window.last_bytes, window.last_files,
                                 window.last_in_use, window.last_denied);
}

// One tool button as data for run_tool; null pointers switch off the optional steps. Where
// confirmation is set, confirmation_title must be too. The call takes no arguments and cannot
// capture anything, so whatever a tool needs is fixed in its function.
struct ToolRow {
    int id;
    const wchar_t *confirmation; // null: none
    const wchar_t *confirmation_title;
    const wchar_t *before; // null: no line before the call
    tools::ToolResult (*call)();
    const wchar_t *tag;
    const wchar_t *box_title;                  // null: no box
    const wchar_t *failed_box_title = nullptr; // null: box_title
};

// Makes a separate function for each preset, because the table stores plain pointers without
// arguments. The result is reduced to the flag and message that run_tool uses.
template <tools::DnsPreset preset> tools::ToolResult dns_preset() {
    tools::DnsApplyResult result = tools::apply_dns_preset(preset);
    return {result.ok, std::move(result.message)};
}

// Brings the memory result to the common type in the same way.
tools::ToolResult trim_memory() {
    tools::MemoryTrimResult result = tools::trim_memory();
    return {result.ok, std::move(result.message)};
}

// Rows are found by identifier, so their order is free. The size is written out: a new row needs a
// larger number, and a number too large would add rows with identifier 0 and a null call. The fast
// menu entry reads the current setting at the click and sets the opposite, so it acts as a switch.
// Only the network reset asks first, and only it has a separate title for failure.
constexpr std::array<ToolRow, 13> TOOLS{{
    {IDC_TOOL_DNS_CLOUDFLARE, nullptr, nullptr,
     L"[DNS] Đang cấu hình Cloudflare DNS (1.1.1.1 · 1.0.0.1)...",
     dns_preset<tools::DNS_PRESET_CLOUDFLARE>, L"[DNS] ", L"Cloudflare DNS"},
    {IDC_TOOL_DNS_GOOGLE, nullptr, nullptr,
     L"[DNS] Đang cấu hình Google DNS (8.8.8.8 · 8.8.4.4)...", dns_preset<tools::DNS_PRESET_GOOGLE>,
     L"[DNS] ", L"Google Public DNS"},
    {IDC_TOOL_DNS_ADGUARD, nullptr, nullptr,
     L"[DNS] Đang cấu hình AdGuard DNS Chặn Quảng Cáo (94.140.14.14)...",
     dns_preset<tools::DNS_PRESET_ADGUARD>, L"[DNS] ", L"AdGuard DNS"},
    {IDC_TOOL_DNS_QUAD9, nullptr, nullptr, L"[DNS] Đang cấu hình Quad9 DNS Bảo Mật (9.9.9.9)...",
     dns_preset<tools::DNS_PRESET_QUAD9>, L"[DNS] ", L"Quad9 DNS"},
    {IDC_TOOL_DNS_DHCP, nullptr, nullptr,
     L"[DNS] Đang khôi phục cài đặt DNS mặc định nhà mạng (DHCP)...",
     dns_preset<tools::DNS_PRESET_DHCP>, L"[DNS] ", L"Khôi Phục DNS"},
    {IDC_TOOL_FLUSH_DNS, nullptr, nullptr, nullptr, tools::flush_dns, L"[DNS] ",
     L"Flush DNS Cache"},
    {IDC_TOOL_RESET_NETWORK,
     L"Bạn có chắc chắn muốn Reset Card Mạng & Winsock không?\n\nThao tác này sẽ thiết lập lại "
     L"toàn "
     L"bộ ngăn xếp IP và khôi phục kết nối mạng ổn định.",
     L"Xác Nhận Reset Mạng", L"[MẠNG] Đang thiết lập lại Winsock & TCP/IP stack...",
     tools::reset_network_stack, L"[MẠNG] ", L"Reset Mạng Thành Công", L"Reset Mạng Thất Bại"},
    {IDC_TOOL_TRIM_MEMORY, nullptr, nullptr,
     L"[RAM] Đang thu hồi bộ nhớ đệm và tối ưu RAM hệ thống...", trim_memory, L"[RAM] ",
     L"Giải Phóng RAM"},
    {IDC_TOOL_ULTIMATE_PERFORMANCE, nullptr, nullptr,
     L"[HIỆU NĂNG] Đang mở khóa và kích hoạt Chế độ Nguồn Ultimate Performance...",
     tools::enable_ultimate_performance, L"[HIỆU NĂNG] ", L"Chế Độ Nguồn Hiệu Năng Tối Đa"},
    {IDC_TOOL_FAST_MENU, nullptr, nullptr, nullptr,
     [] { return tools::set_fast_menu(!tools::is_fast_menu_enabled()); }, L"[GIAO DIỆN] ",
     L"Tốc Độ Phản Hồi Menu"},
    {IDC_TOOL_RESTART_EXPLORER, nullptr, nullptr,
     L"[EXPLORER] Đang khởi động lại Windows Explorer...", tools::restart_explorer, L"[EXPLORER] ",
     nullptr},
    {IDC_TOOL_REBUILD_ICON_CACHE, nullptr, nullptr,
     L"[ICON CACHE] Đang xóa bộ nhớ đệm Icon & Thumbnail bị lỗi...", tools::rebuild_icon_cache,
     L"[ICON CACHE] ", L"Khôi Phục Icon"},
    {IDC_TOOL_TOGGLE_HIBERNATE, nullptr, nullptr, nullptr, tools::toggle_hibernate, L"[NGỦ ĐÔNG] ",
     L"Chế Độ Ngủ Đông (Hibernate)"},
}};

// A failure is told in the message, in the tool's box like a success, but
// never under a title that tells of success.
void run_tool(MainWindow &window, const ToolRow &tool) {
    // Asked before anything is logged, so a refusal leaves no trace in the log.
    if (tool.confirmation && !confirmed(window, tool.confirmation, tool.confirmation_title))
        return;
    if (tool.before)
        window.append_log(tool.before);
    // Runs to its end before the window handles further input, which is why the line announcing it
    // is logged beforehand.
    const tools::ToolResult result = tool.call();
    // The result is logged whether or not a box follows; for a tool without a box title, such as
    // the Explorer restart, the log is the only report.
    window.append_log(tool.tag + result.message);
    if (!tool.box_title)
        return;
    inform(window, result.message,
           !result.ok && tool.failed_box_title ? tool.failed_box_title : tool.box_title);
}

// An action that works on the window itself and, unlike a tool, returns no result to report.
struct CommandRow {
    int id;
    void (*action)(MainWindow &window);
};

// Lambdas without captures convert to the plain pointers of the row; they adapt the member
// functions that take an argument or belong to the window. As in TOOLS, the size is fixed and has
// to grow with a new row.
constexpr std::array<CommandRow, 10> COMMANDS{{
    {IDC_TAB_CLEANUP, [](MainWindow &window) { window.switch_tab(TAB_CLEANUP); }},
    {IDC_TAB_TOOLS, [](MainWindow &window) { window.switch_tab(TAB_TOOLS); }},
    {IDC_SCAN, scan_or_stop},
    {IDC_CLEAN, clean},
    {IDC_EMPTY_RECYCLE_BIN, [](MainWindow &window) { window.on_empty_recycle_bin(); }},
    {IDC_SCAN_FOLDER, scan_folder},
    {IDC_CLEAR_LOG, clear_log},
    {IDC_MODE_SAFE, [](MainWindow &window) { window.set_mode(false); }},
    {IDC_MODE_ADVANCED, [](MainWindow &window) { window.set_mode(true); }},
    {IDC_DETAILS, details},
}};

} // namespace

// Searches the window's own commands first, then the tools, and stops at the first match. An
// identifier in both tables would therefore never reach its tool.
void MainWindow::on_command(HWND, int id) {
    for (const CommandRow &row : COMMANDS) {
        if (row.id == id) {
            row.action(*this);
            return;
        }
    }
    for (const ToolRow &tool : TOOLS) {
        if (tool.id == id) {
            run_tool(*this, tool);
            return;
        }
    }
}

// Stores the mode, brings the pattern file check box into line with it and logs the change. Both
// mode buttons are then invalidated, as one gains the active look and the other loses it;
// draw_button reads advanced_mode when they repaint, so it has to be set already.
void MainWindow::set_mode(bool advanced) {
    advanced_mode = advanced ? 1 : 0;
    ::SendMessageW(check_pattern_files_hwnd, BM_SETCHECK, advanced ? BST_CHECKED : BST_UNCHECKED,
                   0);
    append_log(advanced ? L"[CHẾ ĐỘ] Đã chuyển sang CHẾ ĐỘ NÂNG CAO (Advanced Mode) - Quét sâu tệp "
                          L"rác (.bak, .old, .tmp, .dmp)."
                        : L"[CHẾ ĐỘ] Đã chuyển sang CHẾ ĐỘ AN TOÀN (Safe Mode) - Tự động bảo vệ "
                          L"tệp sao lưu và người dùng.");
    ::InvalidateRect(mode_safe_hwnd, nullptr, TRUE);
    ::InvalidateRect(mode_advanced_hwnd, nullptr, TRUE);
}

// Queries the bin, asks, empties it and reports by what a second look finds. The question uses the
// first query, while the outcome uses the difference found afterwards, so the two figures can
// differ.
void MainWindow::on_empty_recycle_bin() {
    const utils::RecycleBinInfo bin = services.query_recycle_bin();
    // A negative count is treated as an empty bin too, which also keeps the unsigned conversion
    // below in range.
    if (bin.item_count <= 0) {
        append_log(L"[THÙNG RÁC] Thùng rác hiện đang trống.");
        inform(*this, L"Thùng rác hiện đang trống, không có tệp nào để xoá.", L"Thông Báo");
        return;
    }
    const auto count = static_cast<std::uint64_t>(bin.item_count);
    // A negative size is shown as 0; converted directly, -1 would become 18446744073709551615
    // bytes.
    const auto bytes = static_cast<std::uint64_t>(bin.total_bytes > 0 ? bin.total_bytes : 0);
    const std::wstring question = L"Thùng rác đang chứa " + std::to_wstring(count) + L" tệp (" +
                                  utils::from_utf8(utils::format_size(bytes)) +
                                  L").\nBạn có chắc chắn muốn dọn sạch thùng rác vĩnh viễn không?";
    if (!confirmed(*this, question.c_str(), L"Xác Nhận Dọn Thùng Rác"))
        return;
    // The bin itself tells what went: the shell's success can leave items in it.
    const utils::RecycleBinEmptying emptying =
        utils::empty_and_recheck(bin, services.empty_recycle_bin, services.query_recycle_bin);
    // What actually went, not what the question announced.
    const auto emptied_count = static_cast<std::uint64_t>(emptying.emptied.item_count);
    const auto emptied_bytes = static_cast<std::uint64_t>(emptying.emptied.total_bytes);
    if (emptying.complete()) {
        append_log(L"[THÙNG RÁC] Đã dọn sạch thùng rác thành công!");
        update_status(emptied_count, emptied_bytes, L"Đã làm trống thùng rác");
        inform(*this, L"Đã dọn sạch thùng rác thành công!", L"Thành Công");
        return;
    }
    // Names what is still in the bin, so the same text serves the log and the error box.
    const std::wstring failure = L"Không thể làm trống thùng rác: còn " +
                                 std::to_wstring(emptying.left.item_count) + L" tệp (" +
                                 utils::from_utf8(utils::format_size(
                                     static_cast<std::uint64_t>(emptying.left.total_bytes))) +
                                 L") chưa được xoá.";
    append_log(L"[THÙNG RÁC] " + failure);
    // The header shows what did go.
    if (emptied_count > 0)
        update_status(emptied_count, emptied_bytes, L"Đã làm trống một phần thùng rác");
    // Shown last, so the log and the header are already up to date while the box waits for an
    // answer. If 10 items were there and 3 remain, the header tells of 7 and the box of 3.
    show_error(*this, failure);
}

} // namespace vek::gui
