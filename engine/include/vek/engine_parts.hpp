// The six-module list both cleaner programs build, in one place, so that the
// window and the console run the same modules in the same order.
#pragma once

#include "vek/cleaner_engine.hpp"
#include "vek/modules.hpp"

#include <memory>

namespace vek::cleaner {

struct EngineParts {
    CleanerEngine engine;
    // A second share of the engine's last module, for the custom-folder runs.
    std::shared_ptr<PatternFileModule> pattern;
};

// SystemTemp, WindowsCache, BrowserCache, AppCache, RecycleBin, then the
// pattern module; only the pattern module starts disabled, with no roots.
EngineParts create_engine();

} // namespace vek::cleaner
