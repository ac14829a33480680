/*
 * Supplies fake cleaning modules, records the messages a window receives from its worker, and
 * pumps the queue while a test waits for a run. The engine that parts() builds is given the same
 * module objects the test holds, so call counts and options can be read back after the run.
 * PostRecord sits in front of the window's own procedure, notes each worker message as text and
 * passes it on. Those messages arrive only while the window's thread pumps, which is why
 * wait_for_run pumps before and after joining the worker.
 */
#include "run_support.hpp"

#include "worker_messages.hpp"

#include <commctrl.h>

#include <algorithm>
#include <thread>

namespace vek::test {

utils::ModuleStats FakeModule::call(const utils::ScanOptions &options) {
    // Stored before the hook runs, so the options are kept even when the hook throws. Unlike the
    // counters this field is not atomic; read it from another thread only after the call has
    // ended.
    seen = options;
    return hook ? hook(options) : answer_;
}

utils::ModuleStats FakeModule::scan(const utils::ScanOptions &options) {
    // Counted on entry, so a test can see that the scan has begun while a hook still holds it.
    ++scans;
    return call(options);
}

utils::ModuleStats FakeModule::clean(const utils::ScanOptions &options) {
    ++cleans;
    return call(options);
}

// Each call builds a new engine over the same modules, so counts add up across runs. The pattern
// module travels beside the engine and is not added to it.
cleaner::EngineParts FakeEngine::parts() const {
    cleaner::EngineParts result;
    for (const auto &module : modules)
        result.engine.add_module(module);
    result.pattern = pattern;
    return result;
}

std::shared_ptr<FakeEngine> fake_engine(std::vector<utils::ModuleStats> answers,
                                        std::size_t count) {
    auto engine = std::make_shared<FakeEngine>();
    // Grows the answers to at least `count` so that answers[i] is valid, and never cuts them. Two
    // answers for six modules leave M3 to M6 with empty counters; with eight answers the last two
    // go unused.
    answers.resize(std::max(answers.size(), count));
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = "M";
        name += std::to_string(i + 1);
        engine->modules.push_back(std::make_shared<FakeModule>(std::move(name), answers[i]));
    }
    engine->pattern = std::make_shared<cleaner::PatternFileModule>();
    return engine;
}

utils::ModuleStats scan_stats(std::uint64_t files, std::uint64_t bytes) {
    utils::ModuleStats stats;
    // One more than matched, so a mix-up of the two counters shows: scan_stats(5, 100) has 6
    // examined and 5 matched.
    stats.examined = files + 1;
    stats.matched_count = files;
    stats.matched_bytes = bytes;
    return stats;
}

utils::ModuleStats clean_stats(std::uint64_t files, std::uint64_t bytes, std::uint64_t in_use,
                               std::uint64_t denied, std::uint64_t other) {
    utils::ModuleStats stats;
    // Matched is cleaned plus failed: clean_stats(10, 2048, 2, 1, 1) gives 14 matched, 10 cleaned
    // and 4 failed. Skipped files add no bytes.
    stats.matched_count = files + in_use + denied + other;
    stats.matched_bytes = bytes;
    stats.cleaned_count = files;
    stats.cleaned_bytes = bytes;
    stats.skipped_in_use = in_use;
    stats.skipped_access_denied = denied;
    stats.skipped_other = other;
    stats.failed = in_use + denied + other;
    return stats;
}

utils::ScanItem item(const std::wstring &path, std::uint64_t size, const std::string &module) {
    utils::ScanItem result;
    result.path = path;
    result.size = size;
    result.module_name = module;
    return result;
}

// Must run on the window's thread, since a subclass cannot be set from another one. The window
// keeps this object's address, so the record must stay where it is.
PostRecord::PostRecord(HWND window) : window_(window) {
    ::SetWindowSubclass(window_, proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

PostRecord::~PostRecord() {
    // The window may have been destroyed before the record.
    if (::IsWindow(window_))
        ::RemoveWindowSubclass(window_, proc, 1);
}

LRESULT CALLBACK PostRecord::proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR data) {
    auto *self = reinterpret_cast<PostRecord *>(data);
    std::wstring post;
    switch (message) {
    case gui::WM_APP_LOG:
        post = L"LOG ";
        // The text is copied before the message is passed on, because the window's handler may
        // free the payload.
        post += lparam ? *reinterpret_cast<const std::wstring *>(lparam) : L"(null)";
        break;
    case gui::WM_APP_STATUS:
        if (const auto *update = reinterpret_cast<const gui::StatusUpdate *>(lparam))
            post.append(L"STATUS ")
                .append(std::to_wstring(update->files))
                .append(L" ")
                .append(std::to_wstring(update->bytes))
                .append(L" ")
                .append(update->text);
        else
            post = L"STATUS (null)";
        break;
    case gui::WM_APP_BUSY:
        post.append(L"BUSY ").append(std::to_wstring(wparam));
        break;
    case gui::WM_APP_PROGRESS:
        post.append(L"PROGRESS ").append(std::to_wstring(wparam));
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, proc, 1);
        break;
    default:
        break;
    }
    if (!post.empty()) {
        // The lock ends with this block, before DefSubclassProc. Held longer, it would deadlock if
        // the handler caused another recorded message on this thread.
        const std::lock_guard<std::mutex> lock(self->mutex_);
        self->posts_.push_back(post);
        // Null payloads are kept as 0. The others are for comparing only, as they may already be
        // freed.
        if (message == gui::WM_APP_LOG || message == gui::WM_APP_STATUS)
            self->payloads_.push_back(lparam);
    }
    return ::DefSubclassProc(window, message, wparam, lparam);
}

std::vector<std::wstring> PostRecord::posts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return posts_;
}

bool PostRecord::saw(const std::wstring &post) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::find(posts_.begin(), posts_.end(), post) != posts_.end();
}

std::vector<LPARAM> PostRecord::payloads() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return payloads_;
}

bool pump_until(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero limit. The wait lasts at most 5 ms, so `done` is asked again even when no message
    // arrives.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A quit message is dropped, so it does not end the wait.
            if (message.message == WM_QUIT)
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return true;
}

void wait_for_run(gui::MainWindow &window, std::chrono::milliseconds limit) {
    EXPECT_TRUE(pump_until([&] { return !window.busy.load(); }, limit)) << "the run did not end";
    if (window.worker.joinable())
        window.worker.join();
    // The worker can still post after busy is seen clear; once it is joined, nothing more can
    // come, and this applies the rest.
    pump_messages(std::chrono::milliseconds(20));
}

void command(HWND window, int id, WORD code) {
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, code), 0);
}

std::vector<std::wstring> lines_after(HWND log, std::size_t skip) {
    std::vector<std::wstring> lines = log_lines(log);
    // Clamped, so skipping more lines than the log has gives an empty list.
    lines.erase(lines.begin(), lines.begin() + std::min(skip, lines.size()));
    for (std::wstring &line : lines)
        line.erase(0, std::min<std::size_t>(11, line.size()));
    return lines;
}

int progress_of(const gui::MainWindow &window) {
    return static_cast<int>(::SendMessageW(window.progress_hwnd, PBM_GETPOS, 0, 0));
}

} // namespace vek::test
