/*
 * Builds the engine with its modules in the order they will run.
 */
#include "vek/engine_parts.hpp"

namespace vek::cleaner {

EngineParts create_engine() {
    EngineParts parts;
    parts.engine.add_module(std::make_shared<SystemTempModule>());
    parts.engine.add_module(std::make_shared<WindowsCacheModule>());
    parts.engine.add_module(std::make_shared<BrowserCacheModule>());
    parts.engine.add_module(std::make_shared<AppCacheModule>());
    parts.engine.add_module(std::make_shared<RecycleBinModule>());
    // Kept in a second pointer, so the caller can reach the same object that the engine runs.
    parts.pattern = std::make_shared<PatternFileModule>();
    parts.engine.add_module(parts.pattern);
    return parts;
}

} // namespace vek::cleaner
