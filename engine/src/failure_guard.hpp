// The one place where a failure nobody expected (an exhausted resource, a
// fault of the code) becomes an error line: the walk and the modules let
// nothing out, and expected failures never come this way.
#pragma once

#include <string>
#include <vector>

namespace vek::utils::detail {

// The text of the exception being handled, or "unknown error". Never throws.
std::string current_failure_text() noexcept;

// Runs `step`; whatever it raises becomes one line of `errors`.
template <typename Step> void guarded(std::vector<std::string> &errors, Step &&step) noexcept {
    try {
        step();
    } catch (...) {
        try {
            errors.push_back(current_failure_text());
        } catch (...) {
        }
    }
}

} // namespace vek::utils::detail
