/*
 * Adds one partial result to a running total, summing the counters and appending the errors and
 * items in their order.
 */
#include "vek/records.hpp"

#include <iterator>

namespace vek::utils {

void merge_stats(ModuleStats &total, ModuleStats &&part) {
    total.examined += part.examined;
    total.matched_count += part.matched_count;
    total.matched_bytes += part.matched_bytes;
    total.cleaned_count += part.cleaned_count;
    total.cleaned_bytes += part.cleaned_bytes;
    total.skipped_in_use += part.skipped_in_use;
    total.skipped_access_denied += part.skipped_access_denied;
    total.skipped_other += part.skipped_other;
    total.failed += part.failed;
    // The elements are moved, so `part` keeps lists of the old length with moved-from values that
    // the caller should not read again.
    total.errors.insert(total.errors.end(), std::make_move_iterator(part.errors.begin()),
                        std::make_move_iterator(part.errors.end()));
    total.items.insert(total.items.end(), std::make_move_iterator(part.items.begin()),
                       std::make_move_iterator(part.items.end()));
}

} // namespace vek::utils
