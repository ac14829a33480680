// Scan and clean runs: the start operations on the GUI thread and the two
// worker bodies. The worker reaches the window only through its posts; the
// details list and the last-run totals are its own until it posts the end of
// the busy state.
#include "runs.hpp"

#include "main_window.hpp"
#include "worker_messages.hpp"

#include "vek/format_size.hpp"
#include "vek/text.hpp"

#include <commctrl.h>

#include <array>
#include <exception>
#include <memory>
#include <string>

namespace vek::gui {

namespace {

// The check box of each of the first six modules, by position.
constexpr std::array<int, 6> MODULE_BOXES{IDC_CHECK_SYSTEM_TEMP,   IDC_CHECK_WINDOWS_CACHE,
                                          IDC_CHECK_BROWSER_CACHE, IDC_CHECK_APP_CACHE,
                                          IDC_CHECK_RECYCLE_BIN,   IDC_CHECK_PATTERN_FILES};

std::wstring size_text(std::uint64_t bytes) {
    return utils::from_utf8(utils::format_size(bytes));
}

std::wstring count_text(std::uint64_t count) {
    return std::to_wstring(count);
}

// The worker's one way to the window. It holds only a reference, so the window must outlive the
// thread, and it is itself the callable that post_owned uses to send a heap-allocated payload.
class WorkerPosts {
public:
    explicit WorkerPosts(MainWindow &window) : window_(window) {}

    void log(std::wstring line) const {
        post_owned(*this, WM_APP_LOG, std::make_unique<std::wstring>(std::move(line)));
    }
    void status(std::uint64_t files, std::uint64_t bytes, std::wstring text) const {
        post_owned(*this, WM_APP_STATUS,
                   std::make_unique<StatusUpdate>(StatusUpdate{files, bytes, std::move(text)}));
    }
    // The position travels in the message itself, so nothing is allocated and this post cannot
    // fail for lack of memory, which end relies on.
    void progress(int position) const {
        window_.post_from_worker(WM_APP_PROGRESS, static_cast<WPARAM>(position), 0);
    }
    // Posted whatever happened before: the window leaves the busy state.
    void end() const {
        // After this post the GUI thread may read the details and totals or start another run, so
        // the worker must not touch them again. The bar then goes to 100 even when the run was
        // stopped or failed.
        window_.post_from_worker(WM_APP_BUSY, 0, 0);
        progress(100);
    }

    // The answer tells post_owned whether the message was accepted; it is false once the window
    // has stopped taking posts.
    bool operator()(UINT message, WPARAM wparam, LPARAM lparam) const {
        return window_.post_from_worker(message, wparam, lparam);
    }

private:
    MainWindow &window_;
};

// Recording the items is what fills stats.items for the details list. The cancel flag is passed by
// address, so a stop request can reach a module in the middle of its pass.
utils::ScanOptions run_options(MainWindow &window, std::uint32_t min_age_hours) {
    utils::ScanOptions options;
    options.min_age_hours = min_age_hours;
    options.remove_empty_dirs = false;
    options.record_items = true;
    options.cancel_flag = &window.cancel_requested;
    return options;
}

void append_items(std::vector<utils::ScanItem> &details, const utils::ModuleStats &stats) {
    details.insert(details.end(), stats.items.begin(), stats.items.end());
}

// Sums over the modules that returned normally. During a scan in_use and denied stay 0, as only a
// clean adds to them.
struct Totals {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t in_use = 0;
    std::uint64_t denied = 0;
};

// A scan reports the matched counters, a clean the cleaned ones. The skip note appears when either
// counter is above zero and then shows both: 3 in use and 0 denied still prints the 0.
std::wstring module_line(const std::wstring &name, const utils::ModuleStats &stats, bool do_clean) {
    if (!do_clean)
        return L"[PHÁT HIỆN] " + name + L": " + count_text(stats.matched_count) + L" tệp (" +
               size_text(stats.matched_bytes) + L")";
    std::wstring line = L"[ĐÃ DỌN] " + name + L": " + count_text(stats.cleaned_count) + L" tệp (" +
                        size_text(stats.cleaned_bytes) + L")";
    if (stats.skipped_in_use > 0 || stats.skipped_access_denied > 0)
        line += L" [Bỏ qua: " + count_text(stats.skipped_in_use) + L" đang mở, " +
                count_text(stats.skipped_access_denied) + L" thiếu quyền]";
    return line;
}

std::wstring clean_status(std::uint64_t bytes, std::uint64_t in_use, std::uint64_t denied) {
    return L"Đã dọn: " + size_text(bytes) + L" · Bỏ qua: " + count_text(in_use) + L" đang mở · " +
           count_text(denied) + L" thiếu quyền";
}

std::wstring scan_status(std::uint64_t files, std::uint64_t bytes) {
    return L"Phát hiện: " + count_text(files) + L" tệp · " + size_text(bytes);
}

// One module's pass; false when a failure escaped it (already told in the log).
bool run_module(const WorkerPosts &posts, cleaner::ICleanerModule &module, const std::wstring &name,
                const utils::ScanOptions &options, bool do_clean, utils::ModuleStats &stats) {
    try {
        // The assignment happens only when the call returns. After an exception stats keeps the
        // caller's zeros, so whatever the module did before failing is missing from the totals and
        // the details.
        stats = do_clean ? module.clean(options) : module.scan(options);
        return true;
    } catch (...) {
        posts.log(L"[LỖI] " + name + L": gặp lỗi ngoài dự kiến, bỏ qua mục này.");
        return false;
    }
}

void run_modules(MainWindow &window, const WorkerPosts &posts, bool do_clean) {
    // The module run passes a minimum age of 24 hours; run_folder passes 0, so a folder the user
    // picked has no age limit.
    const utils::ScanOptions options = run_options(window, 24);
    posts.log(do_clean ? L"=== BẮT ĐẦU DỌN DẸP RÁC ===" : L"=== BẮT ĐẦU QUÉT XEM TRƯỚC ===");
    Totals totals;
    window.details.clear();
    const auto &modules = window.engine.modules();
    const std::size_t count = modules.size();
    // The position counts from 1, so a module's progress is posted as its completed share: the
    // third of six gives 50, the last 100.
    for (std::size_t position = 1; position <= count; ++position) {
        // Leaving the loop keeps the totals and items of the modules already done; they are still
        // stored and reported below.
        if (window.cancel_requested.load()) {
            posts.log(L"[HỆ THỐNG] Người dùng đã huỷ bỏ thao tác.");
            break;
        }
        cleaner::ICleanerModule &module = *modules[position - 1];
        // A module that is switched off posts no progress, so the bar jumps over its share at the
        // next one, or at the end of the run.
        if (!module.is_enabled())
            continue;
        const std::wstring name = utils::from_utf8(module.name());
        // Carries the sums so far, so the counters keep their values while the next module works.
        posts.status(totals.files, totals.bytes, L"Đang xử lý: " + name);
        utils::ModuleStats stats;
        if (!run_module(posts, module, name, options, do_clean, stats)) {
            posts.progress(progress_position(position, count));
            continue;
        }
        if (do_clean) {
            totals.files += stats.cleaned_count;
            totals.bytes += stats.cleaned_bytes;
            totals.in_use += stats.skipped_in_use;
            totals.denied += stats.skipped_access_denied;
        } else {
            totals.files += stats.matched_count;
            totals.bytes += stats.matched_bytes;
        }
        posts.log(module_line(name, stats, do_clean));
        append_items(window.details, stats);
        posts.progress(progress_position(position, count));
    }
    // Stored before run_to_end posts the end of the busy state. After a stop they hold the partial
    // sums, in step with the partial details list.
    window.last_bytes = totals.bytes;
    window.last_files = totals.files;
    window.last_in_use = totals.in_use;
    window.last_denied = totals.denied;

    // The flag is read again because a stop during the last module ends the loop normally, without
    // the message logged inside it; that run too must end as stopped.
    if (window.cancel_requested.load()) {
        posts.status(totals.files, totals.bytes, L"Đã dừng thao tác");
        posts.log(L">>> THÔNG BÁO: Thao tác đã được dừng an toàn.");
    } else if (do_clean) {
        posts.log(L">>> TỔNG KẾT: Đã dọn " + size_text(totals.bytes) + L" (" +
                  count_text(totals.files) + L" tệp) | Bỏ qua: " + count_text(totals.in_use) +
                  L" tệp đang mở, " + count_text(totals.denied) + L" tệp thiếu quyền.");
        posts.status(totals.files, totals.bytes,
                     clean_status(totals.bytes, totals.in_use, totals.denied));
    } else {
        posts.log(L">>> TỔNG KẾT: Có thể giải phóng " + size_text(totals.bytes) + L" dung lượng (" +
                  count_text(totals.files) + L" tệp rác). Nhấn 'Xem Chi Tiết' để xem danh sách.");
        posts.status(totals.files, totals.bytes, scan_status(totals.files, totals.bytes));
    }
}

// Uses the pattern module alone, whether or not it is enabled, on the root that start_folder_run
// set before the thread began. It posts no progress, so the bar waits at its starting value until
// the end.
void run_folder(MainWindow &window, const WorkerPosts &posts, const std::wstring &folder,
                bool do_clean) {
    const utils::ScanOptions options = run_options(window, 0);
    posts.log(L"[QUÉT THƯ MỤC] " + folder);
    window.details.clear();
    cleaner::PatternFileModule &module = *window.pattern_module;
    const std::wstring name = utils::from_utf8(module.name());
    utils::ModuleStats stats;
    if (!run_module(posts, module, name, options, do_clean, stats)) {
        // The details list was cleared above, so the totals of an earlier run must go as well, or
        // they would describe items no longer listed.
        window.last_bytes = window.last_files = window.last_in_use = window.last_denied = 0;
        return;
    }
    append_items(window.details, stats);
    if (do_clean) {
        window.last_bytes = stats.cleaned_bytes;
        window.last_files = stats.cleaned_count;
        window.last_in_use = stats.skipped_in_use;
        window.last_denied = stats.skipped_access_denied;
        posts.status(
            stats.cleaned_count, stats.cleaned_bytes,
            clean_status(stats.cleaned_bytes, stats.skipped_in_use, stats.skipped_access_denied));
        posts.log(L"[HOÀN TẤT DỌN] Đã xoá " + count_text(stats.cleaned_count) + L" tệp rác (" +
                  size_text(stats.cleaned_bytes) + L")");
    } else {
        window.last_bytes = stats.matched_bytes;
        window.last_files = stats.matched_count;
        // Set explicitly so that the skip counts of an earlier clean do not survive into the
        // totals of this scan.
        window.last_in_use = 0;
        window.last_denied = 0;
        posts.status(stats.matched_count, stats.matched_bytes,
                     scan_status(stats.matched_count, stats.matched_bytes));
        posts.log(L"[KẾT QUẢ QUÉT] Tìm thấy " + count_text(stats.matched_count) + L" tệp rác (" +
                  size_text(stats.matched_bytes) + L"). Nhấn 'Xem Chi Tiết' để xem.");
    }
}

// The body of a worker thread: whatever escapes the run, the end is posted.
template <typename Run> void run_to_end(MainWindow &window, const Run &run) {
    // Made outside the try block, so that it is still there for the end post after any exception.
    const WorkerPosts posts(window);
    try {
        run(posts);
    } catch (...) {
        // A failure outside the modules' scan and clean (a line that cannot be
        // allocated, a name that throws) ends the run here; the ending still goes out.
    }
    posts.end();
}

} // namespace

// The count must not be zero; run_modules calls this only inside its loop, where there is at least
// one module. The fraction is cut, not rounded: 2 of 3 gives 66.
int progress_position(std::size_t position, std::size_t count) {
    const float share = static_cast<float>(position) / static_cast<float>(count);
    return static_cast<int>(share * 100.0f);
}

void module_run_worker(const ModuleRunTask &task) {
    run_to_end(task.window,
               [&](const WorkerPosts &posts) { run_modules(task.window, posts, task.do_clean); });
}

void folder_run_worker(const FolderRunTask &task) {
    run_to_end(task.window, [&](const WorkerPosts &posts) {
        run_folder(task.window, posts, task.folder, task.do_clean);
    });
}

// The flag is tested and the message posted under one lock, so code that clears the flag under the
// same mutex knows that no post can follow.
bool MainWindow::post_from_worker(UINT message, WPARAM wparam, LPARAM lparam) {
    const std::lock_guard<std::mutex> lock(post_mutex);
    return accepting_posts && services.post_message(hwnd, message, wparam, lparam) != FALSE;
}

void MainWindow::begin_run() {
    // A finished thread stays joinable until it is joined. Joining comes before the flag is reset
    // and before the callers change the module roots, so no earlier worker can still be reading
    // either.
    if (worker.joinable())
        worker.join(); // it has posted its end already
    // A stop request left from the last run would otherwise end the new one before its first
    // module.
    cancel_requested.store(false);
    set_busy(true);
}

// Expects begin_run to have set the busy state, and takes it back when no thread starts, so the
// controls become usable again. The result tells the caller who owns the task.
bool MainWindow::launch_worker(std::function<void()> body) {
    try {
        worker = services.start_thread(std::move(body));
        return true;
    } catch (...) {
        // std::system_error from the system, or std::bad_alloc for the
        // thread's own state: either way no thread runs.
        set_busy(false);
        append_log(L"[HỆ THỐNG] Không thể khởi động luồng xử lý. Vui lòng thử lại.");
        return false;
    }
}

void MainWindow::start_module_run(bool do_clean) {
    if (busy.load())
        return;
    begin_run();
    if (progress_hwnd)
        ::SendMessageW(progress_hwnd, PBM_SETPOS, 5, 0);
    const auto &modules = engine.modules();
    // The boxes are read here on the GUI thread, so the worker never asks a control. With fewer
    // than six modules the positions would not fit and each module keeps its state; modules after
    // the sixth keep theirs too.
    if (modules.size() >= MODULE_BOXES.size()) {
        for (std::size_t i = 0; i < MODULE_BOXES.size(); ++i)
            modules[i]->set_enabled(
                ::SendDlgItemMessageW(hwnd, MODULE_BOXES[i], BM_GETCHECK, 0, 0) == BST_CHECKED);
    }
    // Removes the folder that an earlier folder run left in the pattern module, which would
    // otherwise be searched again here.
    pattern_module->clear_roots();
    // The thread frees the task; when none starts, `task` still holds it here.
    auto task = std::make_unique<ModuleRunTask>(ModuleRunTask{*this, do_clean});
    // The lambda captures a raw pointer because std::function needs a copyable callable, which a
    // captured unique_ptr would prevent. The thread may already have freed the task when release
    // runs; release only drops the pointer and does not read through it.
    if (launch_worker([raw = task.get()] {
            const std::unique_ptr<ModuleRunTask> owned(raw);
            module_run_worker(*owned);
        }))
        static_cast<void>(task.release());
}

void MainWindow::start_folder_run(const std::wstring &folder, bool do_clean) {
    if (busy.load())
        return;
    begin_run();
    if (progress_hwnd)
        ::SendMessageW(progress_hwnd, PBM_SETPOS, 10, 0);
    // Cleared first, so the chosen folder is the only root and earlier choices do not pile up.
    pattern_module->clear_roots();
    pattern_module->add_root(folder);
    auto task = std::make_unique<FolderRunTask>(FolderRunTask{*this, folder, do_clean});
    // Ownership passes as in start_module_run: to the thread once it has started, otherwise it
    // stays with the local pointer.
    if (launch_worker([raw = task.get()] {
            const std::unique_ptr<FolderRunTask> owned(raw);
            folder_run_worker(*owned);
        }))
        static_cast<void>(task.release());
}

} // namespace vek::gui
