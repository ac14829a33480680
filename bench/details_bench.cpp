// Times fill_details_list for 12,000 items in the real dialog's list view,
// with an empty filter and with one-letter filters, against a bare loop that
// deletes the rows and inserts the same rows' texts, worked out beforehand,
// into the same list (with its redraw held off as well). Median of 5 each;
// needs a display.
#include "details_dialog.hpp"
#include "details_state.hpp"

#include "vek/format_size.hpp"
#include "vek/text.hpp"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Odd, so that median has a true middle: of 5 sorted times it takes index 2.
constexpr int RUNS = 5;
constexpr int ITEMS = 12000;

using clock_type = std::chrono::steady_clock;

double elapsed_ms(const std::function<void()> &work) {
    const auto start = clock_type::now();
    work();
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// Takes its own copy to sort, so the caller's times keep their order. The list must not be empty,
// as the middle element is read without a check.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::vector<vek::utils::ScanItem> bench_items() {
    const std::array<const char *, 6> modules{
        "System & User Temp",  "Windows Caches & Logs",
        "Web Browser Caches",  "Application & Dev Caches",
        "Windows Recycle Bin", "Junk & Backup Files (.bak, .tmp, .old, .dmp)"};
    std::vector<vek::utils::ScanItem> items;
    for (int i = 0; i < ITEMS; ++i) {
        vek::utils::ScanItem item;
        // Whole-number division gives six runs of 2,000 items: 1999 * 6 / 12000 is 0, 2000 gives 1
        // and the last item, 11999, gives 5, so the index stays within the six names.
        const int module = i * 6 / ITEMS; // in runs, as a run records them
        item.module_name = modules[static_cast<std::size_t>(module)];
        // One path in ten holds a z.
        item.path = L"C:\\Users\\vek\\AppData\\Local\\Temp\\Cache_Data\\f_" +
                    std::to_wstring(100000 + i) + (i % 10 == 0 ? L"_z.tmp" : L".tmp");
        item.size = static_cast<std::uint64_t>(i) * 37;
        // Every third item counts as left behind and in use, 4,000 of the 12,000, so that both
        // kinds of status text turn up in the list.
        item.cleaned = i % 3 != 0;
        item.reason = i % 3 == 0 ? vek::utils::SkipReason::in_use : vek::utils::SkipReason::none;
        items.push_back(std::move(item));
    }
    return items;
}

// One list row as finished text. The strings are owned here because bare_fill hands the list view
// pointers into them.
struct Row {
    std::wstring status, size, module, path;
};

// What fill_details_list would show, worked out outside the timing.
std::vector<Row> rows_for(std::wstring filter) {
    // Lowered once, before the loop, on this function's own copy of the filter.
    vek::gui::lower_ascii_letters(filter);
    std::vector<Row> rows;
    for (const vek::utils::ScanItem &item : vek::gui::details_items) {
        if (!vek::gui::details_item_shown(item, filter))
            continue;
        rows.push_back({vek::gui::details_status_text(item),
                        vek::utils::from_utf8(vek::utils::format_size(item.size)),
                        vek::utils::from_utf8(item.module_name), item.path.native()});
        // Tested after the push, so the rows stop at exactly MAX_DETAIL_ROWS.
        if (rows.size() == vek::gui::MAX_DETAIL_ROWS)
            break;
    }
    return rows;
}

// The rows are not const because LVITEMW takes a pointer to writable text, though the texts are
// only read when they are set.
void bare_fill(HWND list, std::vector<Row> &rows) {
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = rows[i].status.data();
        // The insertion sets column 0 and returns the row's place, which the other cells must use,
        // since a sorting list may put the row elsewhere than asked.
        const auto index = static_cast<int>(
            ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        std::wstring *cells[] = {&rows[i].size, &rows[i].module, &rows[i].path};
        // Column 0 is already filled, so column 1 takes cells[0], the size, and column 3 takes
        // cells[2], the path.
        for (int column = 1; column <= 3; ++column) {
            LVITEMW cell{};
            cell.iSubItem = column;
            cell.pszText = cells[column - 1]->data();
            ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(&cell));
        }
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

// Runs on the GUI thread from the message loop that serves the dialog, once its list exists. The
// timer would repeat every 50 ms, so it is killed first to keep this to one pass. The dialog is
// destroyed only after the whole table is printed.
void CALLBACK run_bench(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    const HWND list = vek::gui::details_list_view;
    const HWND dialog = ::GetParent(list);
    std::printf("fill_details_list, %d items, median of %d (ms)\n", ITEMS, RUNS);
    std::printf("%-8s %6s %10s %10s %7s\n", "filter", "rows", "fill", "bare", "ratio");
    // The empty filter passes all items, "a" is in every path, and "z" is in the 1,200 paths whose
    // number is a multiple of ten, so long and short results are both timed.
    for (const wchar_t *filter : {L"", L"a", L"z"}) {
        std::vector<Row> rows = rows_for(filter);
        // Taken in turns, so that a load on the machine weighs on both alike.
        std::vector<double> fill_times, bare_times;
        LRESULT shown = 0, bare_shown = 0;
        for (int run = 0; run < RUNS; ++run) {
            fill_times.push_back(elapsed_ms([&] { vek::gui::fill_details_list(filter); }));
            // The count is read outside the timed work. Comparing the two counts at the end shows
            // whether both fills did the same amount of work; otherwise the ratio would mean
            // little.
            shown = ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
            bare_times.push_back(elapsed_ms([&] { bare_fill(list, rows); }));
            bare_shown = ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
        }
        const double fill = median(fill_times);
        const double bare = median(bare_times);
        // A ratio above 1 means fill_details_list took longer than the bare loop.
        std::printf("%-8ls %6ld %10.1f %10.1f %7.2f%s\n", *filter ? filter : L"(empty)",
                    static_cast<long>(shown), fill, bare, fill / bare,
                    shown == bare_shown ? "" : "  (row counts differ!)");
    }
    std::fflush(stdout);
    ::DestroyWindow(dialog);
}

LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return ::DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

int main() {
    // Registers the list view's window class, without which no list view can be created.
    INITCOMMONCONTROLSEX common_controls{sizeof common_controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&common_controls);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = owner_proc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"VEKDetailsBenchOwner";
    ::RegisterClassExW(&window_class);
    const HWND owner =
        ::CreateWindowExW(0, window_class.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                          100, 80, 940, 730, nullptr, nullptr, window_class.hInstance, nullptr);
    if (!owner) {
        std::fprintf(stderr, "no window (no display?)\n");
        return 1;
    }
    ::SetTimer(nullptr, 0, 50, run_bench);
    // The timer has to be set before this call, because main has no message loop of its own: the
    // timer's message is dispatched by the one that runs in here.
    vek::gui::show_details_dialog(owner, bench_items(), 0, 0, 0, 0);
    ::DestroyWindow(owner);
    return 0;
}
