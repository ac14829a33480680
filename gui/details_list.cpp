// The dialog's list: the status text of a row, the filter test and the
// rebuild of the rows, at most MAX_DETAIL_ROWS of them.
#include "details_dialog.hpp"
#include "details_state.hpp"

#include "vek/format_size.hpp"
#include "vek/text.hpp"

#include <commctrl.h>

namespace vek::gui {

namespace {

// `text` lowered into `scratch` (kept between calls, so the filter allocates
// once per rebuild, not once per item), then searched.
bool lowered_contains(std::wstring_view text, std::wstring_view lowered_filter,
                      std::wstring &scratch) {
    scratch.assign(text);
    lower_ascii_letters(scratch);
    return scratch.find(lowered_filter) != std::wstring::npos;
}

bool shown(const utils::ScanItem &item, std::wstring_view lowered_filter, std::wstring &scratch) {
    if (lowered_filter.empty())
        return true;
    return lowered_contains(item.path.native(), lowered_filter, scratch) ||
           lowered_contains(utils::from_utf8(item.module_name), lowered_filter, scratch);
}

void set_cell(HWND list, int row, int column, std::wstring &text) {
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = text.data();
    ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&cell));
}

// The list does not draw while its rows are rebuilt; it is drawn once after.
class redraw_held {
public:
    explicit redraw_held(HWND list) noexcept : list_(list) {
        ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    }
    redraw_held(const redraw_held &) = delete;
    redraw_held &operator=(const redraw_held &) = delete;
    ~redraw_held() {
        ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list_, nullptr, TRUE);
    }

private:
    HWND list_;
};

} // namespace

void lower_ascii_letters(std::wstring &text) {
    for (wchar_t &c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
}

bool details_item_shown(const utils::ScanItem &item, std::wstring_view lowered_filter) {
    std::wstring scratch;
    return shown(item, lowered_filter, scratch);
}

std::wstring details_status_text(const utils::ScanItem &item) {
    if (item.cleaned)
        return L"Đã dọn thành công";
    switch (item.reason) {
    case utils::SkipReason::in_use:
        return L"Bỏ qua: Đang mở (In-Use)";
    case utils::SkipReason::access_denied:
        return L"Bỏ qua: Thiếu quyền Admin";
    case utils::SkipReason::other:
        return L"Bỏ qua: Lỗi (" + utils::from_utf8(item.error) + L")";
    case utils::SkipReason::none:
        break;
    }
    return L"Sẵn sàng dọn";
}

void fill_details_list(std::wstring_view filter) {
    HWND list = details_list_view;
    if (!list)
        return;
    const redraw_held held(list);
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);

    std::wstring lowered(filter);
    lower_ascii_letters(lowered);
    std::wstring scratch;
    std::size_t rows = 0;
    for (const utils::ScanItem &item : details_items) {
        if (!shown(item, lowered, scratch))
            continue;
        std::wstring status = details_status_text(item);
        LVITEMW row{};
        row.mask = LVIF_TEXT;
        row.iItem = static_cast<int>(rows);
        row.pszText = status.data();
        const auto index = static_cast<int>(
            ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
        if (index < 0)
            continue;
        std::wstring size = utils::from_utf8(utils::format_size(item.size));
        std::wstring module = utils::from_utf8(item.module_name);
        std::wstring path = item.path.native();
        set_cell(list, index, 1, size);
        set_cell(list, index, 2, module);
        set_cell(list, index, 3, path);
        if (++rows == MAX_DETAIL_ROWS)
            break;
    }
}

} // namespace vek::gui
