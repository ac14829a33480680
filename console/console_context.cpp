#include "console_context.hpp"

#include "vek/path_text.hpp"

namespace vek::console {

ConsoleServices system_services() {
    ConsoleServices services;
    services.is_running_as_admin = [] { return utils::is_running_as_admin(); };
    services.query_recycle_bin = [] { return utils::query_recycle_bin(); };
    services.empty_recycle_bin = [] { return utils::empty_recycle_bin(); };
    services.path_status = [](const std::filesystem::path &path) {
        return utils::status_following_links(utils::to_long_path(path.wstring()));
    };
    return services;
}

PathProbe probe_path(const ConsoleServices &services, const std::filesystem::path &path) {
    if (path.empty())
        return {PathPresence::missing, 0};
    const utils::FileStatus status = services.path_status(path);
    if (status.result.ok())
        return {PathPresence::exists, 0};
    if (utils::is_not_found_error(status.result.code()))
        return {PathPresence::missing, status.result.code()};
    return {PathPresence::unknown, status.result.code()};
}

} // namespace vek::console
