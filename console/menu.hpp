// The interactive numbered menu and the custom-folder run.
#pragma once

#include "console_context.hpp"

#include "vek/cleaner_engine.hpp"
#include "vek/modules.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace vek::console {

enum MenuChoice : std::int32_t {
    MENU_EXIT = 0,
    MENU_QUICK_SCAN = 1,
    MENU_QUICK_CLEAN = 2,
    MENU_CATEGORY_MANAGER = 3,
    MENU_CUSTOM_FOLDER = 4,
    MENU_RECYCLE_BIN = 5,
    MENU_FILTER_SETTINGS = 6,
};

// Loops until 0 is chosen or the input ends. Changes the modules' enabled
// flags, the pattern module's roots and `options.min_age_hours` as asked.
// `pattern` must not be null.
void run_interactive_menu(Console &console, cleaner::CleanerEngine &engine,
                          std::shared_ptr<cleaner::PatternFileModule> &pattern,
                          utils::ScanOptions &options);

// Runs the pattern module alone on `folder`, enabled or not, and leaves
// `folder` as its only root.
void run_custom_folder(Output &out, cleaner::PatternFileModule &pattern,
                       const std::filesystem::path &folder, const utils::ScanOptions &options,
                       bool clean);

} // namespace vek::console
