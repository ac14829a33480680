// The dialog's list: the status text of a row, the filter test and the
// rebuild of the rows, at most MAX_DETAIL_ROWS of them.
#include "details_dialog.hpp"
#include "details_state.hpp"

#include "vek/format_size.hpp"
#include "vek/text.hpp"

#include <commctrl.h>

namespace vek::gui {

namespace {

wchar_t lowered(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whether `lowered_filter` occurs in `text` lowered the same way; no copy of
// the text is made, since a narrow filter tests every item on each keystroke.
bool lowered_contains(std::wstring_view text, std::wstring_view lowered_filter) {
    if (lowered_filter.size() > text.size())
        return false;
    const std::size_t last = text.size() - lowered_filter.size();
    for (std::size_t start = 0; start <= last; ++start) {
        std::size_t matched = 0;
        while (matched < lowered_filter.size() &&
               lowered(text[start + matched]) == lowered_filter[matched])
            ++matched;
        if (matched == lowered_filter.size())
            return true;
    }
    return false;
}

// The module name's wide text, converted and tested against the filter once
// for each run of items of the same module (a run records them module by
// module).
class ModuleNames {
public:
    explicit ModuleNames(std::wstring_view lowered_filter) : filter_(lowered_filter) {}

    const std::wstring &of(const utils::ScanItem &item) {
        if (!converted_ || item.module_name != narrow_) {
            narrow_ = item.module_name;
            wide_ = utils::from_utf8(narrow_);
            matches_ = lowered_contains(wide_, filter_);
            converted_ = true;
        }
        return wide_;
    }
    bool matches(const utils::ScanItem &item) {
        of(item);
        return matches_;
    }

private:
    std::wstring_view filter_;
    bool converted_ = false;
    bool matches_ = false;
    std::string narrow_;
    std::wstring wide_;
};

bool shown(const utils::ScanItem &item, std::wstring_view lowered_filter, ModuleNames &names) {
    return lowered_filter.empty() || lowered_contains(item.path.native(), lowered_filter) ||
           names.matches(item);
}

// The list copies the text; it never writes to it.
void set_cell(HWND list, int row, int column, const std::wstring &text) {
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = const_cast<wchar_t *>(text.c_str());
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
        c = lowered(c);
}

bool details_item_shown(const utils::ScanItem &item, std::wstring_view lowered_filter) {
    ModuleNames names(lowered_filter);
    return shown(item, lowered_filter, names);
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

    std::wstring lowered_filter(filter);
    lower_ascii_letters(lowered_filter);
    ModuleNames names(lowered_filter);
    std::size_t rows = 0;
    for (const utils::ScanItem &item : details_items) {
        if (!shown(item, lowered_filter, names))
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
        const std::string size = utils::format_size(item.size); // plain ASCII
        set_cell(list, index, 1, std::wstring(size.begin(), size.end()));
        set_cell(list, index, 2, names.of(item));
        set_cell(list, index, 3, item.path.native());
        if (++rows == MAX_DETAIL_ROWS)
            break;
    }
}

} // namespace vek::gui
