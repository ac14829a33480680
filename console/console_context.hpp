// What the console's runs read from and write to, and the system services they
// ask: a seam so that tests can drive the menu and the command line in-process
// without touching the machine's Recycle Bin or folders.
#pragma once

#include "console_output.hpp"
#include "input_reader.hpp"

#include "vek/path_probe.hpp"
#include "vek/shell_services.hpp"

#include <filesystem>
#include <functional>

namespace vek::console {

struct ConsoleServices {
    std::function<bool()> is_running_as_admin;
    std::function<utils::RecycleBinInfo()> query_recycle_bin;
    std::function<bool()> empty_recycle_bin;
    // Status with links followed; `error` 0 when it was read.
    utils::PathStatusLookup path_status;
};

// The real ones: the engine's shell services and file status.
ConsoleServices system_services();

struct Console {
    Output &out;
    InputReader &in;
    const ConsoleServices &services;
};

} // namespace vek::console
