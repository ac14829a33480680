/*
 * Fills the ConsoleServices slots with direct calls into vek::utils, so runs that use them act on
 * the machine's real Recycle Bin and folders.
 */
#include "console_context.hpp"

namespace vek::console {

ConsoleServices system_services() {
    ConsoleServices services;
    services.is_running_as_admin = [] { return utils::is_running_as_admin(); };
    services.query_recycle_bin = [] { return utils::query_recycle_bin(); };
    services.empty_recycle_bin = [] { return utils::empty_recycle_bin(); };
    services.path_status = utils::path_status;
    return services;
}

} // namespace vek::console
