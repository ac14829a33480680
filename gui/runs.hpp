// Scan and clean runs: what the GUI thread hands to the worker thread, and
// the worker bodies.
#pragma once

#include <string>

namespace vek::gui {

class MainWindow;

struct ModuleRunTask {
    MainWindow &window; // outlives the worker: its destructor joins it
    bool do_clean;
};

struct FolderRunTask {
    MainWindow &window;
    std::wstring folder;
    bool do_clean;
};

void module_run_worker(const ModuleRunTask &task);
void folder_run_worker(const FolderRunTask &task);

// p / n in single precision, times 100, truncated: 16, 33, 50, 66, 83, 100 for six.
int progress_position(std::size_t position, std::size_t count);

} // namespace vek::gui
