/*
 * Rethrows the exception in flight to recover its type, so it must be called from inside a catch
 * handler.
 */
#include "failure_guard.hpp"

#include <exception>

namespace vek::utils::detail {

std::string current_failure_text() noexcept {
    try {
        throw;
    } catch (const std::exception &e) {
        try {
            return e.what();
        } catch (...) {
        }
    } catch (...) {
    }
    return "unknown error";
}

} // namespace vek::utils::detail
