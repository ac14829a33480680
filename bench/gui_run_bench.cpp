// Times a folder scan from the main window (start to the end of the busy
// state, items recorded) against scan_directory of the same tree with the
// pattern module's filters and no recording, in one process, by turns:
// median of five runs each. The tree: 100,000 files two days old in 1,000
// folders (or FOLDERS x FILES from the command line).
#include "bench_tree.hpp"
#include "main_window.hpp"

#include "vek/directory_walk.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int RUNS = 5;

using vek::bench::long_form;

void remove_tree(const std::wstring &root, int folders, int files_per_folder) {
    for (int f = 0; f < folders; ++f) {
        const std::wstring dir = root + L"\\d" + std::to_wstring(f);
        for (int i = 0; i < files_per_folder; ++i)
            ::DeleteFileW(long_form(dir + L"\\f" + std::to_wstring(i) + L".tmp").c_str());
        ::RemoveDirectoryW(long_form(dir).c_str());
    }
    ::RemoveDirectoryW(long_form(root).c_str());
}

// The pattern module's own defaults, which it fills in for a folder run.
vek::utils::ScanOptions pattern_options() {
    vek::utils::ScanOptions options;
    options.extensions = {".bak", ".old",  ".tmp", ".~tmp", ".orig", ".swp", ".swo",
                          ".dmp", ".mdmp", ".chk", ".gid",  ".fts",  ".~df"};
    options.file_names = {"thumbs.db", "ehthumbs.db", "ehthumbs_vista.db"};
    options.exclude_substrings = {".git",   ".svn",     ".hg",     "node_modules",
                                  "WinSxS", "System32", "SysWOW64"};
    options.min_age_hours = 24;
    return options;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work> double seconds(const Work &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Dispatches until the window has handled WM_APP_BUSY 0; the repaints that
// follow are not timed. `dispatching` sums the GUI thread's own work.
void pump_until_idle(const vek::gui::MainWindow &window, double &dispatching) {
    MSG message;
    while (window.busy.load()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (window.busy.load() && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            dispatching += seconds([&] {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            });
        }
    }
}

// The repaints a run left, outside the timing.
void pump_pending() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace

int main(int argc, char **argv) {
    const int folders = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int files_per_folder = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const std::wstring tree = vek::bench::temp_dir() + L"\\vek-gui-bench";
    std::printf("tree: %d files in %d folders, median of %d runs each\n",
                folders * files_per_folder, folders, RUNS);
    vek::bench::build_tree(tree, folders, files_per_folder, std::chrono::hours(48));

    vek::gui::MainWindow window;
    if (!window.init(::GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE)) {
        std::printf("the window could not be created\n");
        return 1;
    }
    const vek::utils::ScanOptions bare = pattern_options();
    vek::utils::ScanOptions recorded = bare;
    recorded.record_items = true;
    std::vector<double> gui_times, walk_times, recorded_times;
    double dispatching = 0;
    std::uint64_t gui_found = 0, walk_found = 0;
    for (int run = 0; run < RUNS; ++run) {
        gui_times.push_back(seconds([&] {
            window.start_folder_run(tree, false);
            pump_until_idle(window, dispatching);
        }));
        pump_pending();
        gui_found = window.last_files;
        walk_times.push_back(seconds([&] {
            walk_found = vek::utils::scan_directory(tree, bare, false, "bench").matched_count;
        }));
        recorded_times.push_back(seconds([&] {
            static_cast<void>(vek::utils::scan_directory(tree, recorded, false, "bench"));
        }));
    }
    const double gui = median(gui_times), walk = median(walk_times);
    std::printf("folder scan from the window        %8.3f s  (%llu files, %zu items)\n", gui,
                static_cast<unsigned long long>(gui_found), window.details.size());
    std::printf("  of which the GUI thread's messages %6.3f s a run\n", dispatching / RUNS);
    std::printf("scan_directory, no recording       %8.3f s  (%llu files)\n", walk,
                static_cast<unsigned long long>(walk_found));
    std::printf("scan_directory, items recorded     %8.3f s\n", median(recorded_times));
    std::printf("ratio %.3f (target at most 1.15)\n", gui / walk);
    std::fflush(stdout);
    ::DestroyWindow(window.hwnd);
    remove_tree(tree, folders, files_per_folder);
    return 0;
}
