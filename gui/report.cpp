// export_report: the report's text, its file and the message box that tells
// the outcome. A failed create, write or close is the error box: the user is
// never told of a report that did not reach the disk.
#include "report.hpp"

#include "details_state.hpp"
#include "web_address.hpp"

#include "vek/format_size.hpp"
#include "vek/path_text.hpp"
#include "vek/system_folders.hpp"
#include "vek/text.hpp"
#include "vek/unique.hpp"

#include <algorithm>
#include <exception>
#include <utility>
#include <string>

namespace vek::gui {

namespace {

// Notepad before Windows 10 (1903) reads a file without a mark in the ANSI
// code page; with it every editor reads the Vietnamese text as UTF-8.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view RULE = "==========================================================";
constexpr std::string_view LINE_END = "\r\n";
// The largest single write; a short one is written on from where it stopped.
constexpr std::size_t MOST_PER_WRITE = 64 * 1024;

MessageBoxCall &message_box() {
    static MessageBoxCall call = show_message_box;
    return call;
}

ReportFileCalls &file_calls() {
    static ReportFileCalls calls = real_report_file_calls();
    return calls;
}

void add_line(std::string &text, std::string_view line) {
    text.append(line);
    text.append(LINE_END);
}

std::string number(std::uint64_t value) {
    return std::to_string(value);
}

void show_failure(HWND owner) {
    message_box()(owner, L"Không thể tạo tệp báo cáo trên Desktop.", L"Lỗi Xuất Báo Cáo",
                  MB_OK | MB_ICONERROR);
}

} // namespace

std::string_view report_tag(const utils::ScanItem &item) {
    if (item.cleaned)
        return "[ĐÃ DỌN]";
    if (item.reason == utils::SkipReason::in_use)
        return "[ĐANG MỞ]";
    if (item.reason == utils::SkipReason::access_denied)
        return "[THIẾU QUYỀN]";
    return "[CHỜ DỌN]";
}

std::string report_text(const std::vector<utils::ScanItem> &items, std::uint64_t last_bytes,
                        std::uint64_t last_files, std::uint64_t last_in_use,
                        std::uint64_t last_denied) {
    std::string text(BYTE_ORDER_MARK);
    text.reserve(1024 + items.size() * 128);
    add_line(text, RULE);
    add_line(text, "  BÁO CÁO CHI TIẾT QUÉT & DỌN RÁC - VEK CLEANER PRO");
    add_line(text, "  Website: " + utils::to_utf8_lossy(maker_url()));
    add_line(text, RULE);
    add_line(text, "");
    add_line(text, "Tổng tệp phát hiện / xử lý: " + number(items.size()));
    add_line(text,
             "Đã dọn: " + number(last_files) + " tệp (" + utils::format_size(last_bytes) + ")");
    add_line(text, "Bỏ qua đang sử dụng: " + number(last_in_use) + " tệp");
    add_line(text, "Bỏ qua thiếu quyền: " + number(last_denied) + " tệp");
    add_line(text, "");
    add_line(text, "--- DANH SÁCH TỆP CHI TIẾT ---");
    for (const utils::ScanItem &item : items) {
        text.append(report_tag(item));
        text.append(" [");
        text.append(utils::format_size(item.size));
        text.append("] ");
        // A name with an unpaired surrogate has no UTF-8 form: U+FFFD stands for it.
        utils::append_utf8(item.path.native(), text, false);
        text.append(LINE_END);
    }
    return text;
}

std::filesystem::path report_path() {
    const std::filesystem::path profile = utils::user_profile_dir();
    if (profile.empty())
        return {};
    return utils::join_components(profile, {L"Desktop", REPORT_FILE_NAME});
}

ReportFileCalls real_report_file_calls() {
    return {[](HANDLE file, const void *bytes, DWORD size, DWORD *written) {
                return ::WriteFile(file, bytes, size, written, nullptr);
            },
            [](HANDLE file) { return ::CloseHandle(file); }};
}

bool write_report_file(const std::filesystem::path &path, std::string_view bytes,
                       const ReportFileCalls &calls) {
    win::unique_file file(::CreateFileW(utils::to_long_path(path.native()).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min(bytes.size(), MOST_PER_WRITE));
        DWORD written = 0;
        if (!calls.write(file.get(), bytes.data(), size, &written) || written == 0 ||
            written > size)
            return false;
        bytes.remove_prefix(written);
    }
    return calls.close(file.release()) != FALSE;
}

namespace {

// Nothing escapes into the window procedure that calls it: a failure to build
// the text (no memory for it) is a report that was not written.
bool write_report(const std::filesystem::path &path) {
    try {
        return write_report_file(path,
                                 report_text(details_items, details_last_bytes, details_last_files,
                                             details_last_in_use, details_last_denied),
                                 file_calls());
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

void export_report(HWND owner) {
    const std::filesystem::path path = report_path();
    if (path.empty() || !write_report(path)) {
        show_failure(owner);
        return;
    }
    message_box()(owner, L"Đã xuất báo cáo chi tiết thành công tại:\n" + path.native(),
                  L"Xuất Báo Cáo Hoàn Tất", MB_OK | MB_ICONINFORMATION);
}

MessageBoxCall set_report_message_box(MessageBoxCall call) {
    return std::exchange(message_box(), std::move(call));
}

ReportFileCalls set_report_file_calls(ReportFileCalls calls) {
    return std::exchange(file_calls(), std::move(calls));
}

} // namespace vek::gui
