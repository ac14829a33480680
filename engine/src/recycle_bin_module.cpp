// RecycleBinModule: asks the shell instead of walking folders.
#include "failure_guard.hpp"
#include "vek/format_size.hpp"
#include "vek/modules.hpp"

namespace vek::cleaner {

using utils::detail::guarded;

namespace {

// The shell's figures are signed and the statistics unsigned: without this clamp, -1 would become
// 18446744073709551615.
std::uint64_t count_of(std::int64_t value) {
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

} // namespace

std::string RecycleBinModule::name() const {
    return "Windows Recycle Bin";
}
std::string RecycleBinModule::category() const {
    return "System";
}
std::string RecycleBinModule::description() const {
    return "Files deleted and moved to the Windows Recycle Bin";
}

// The bin is never listed item by item and takes no filter, age or cancel flag.
utils::ModuleStats RecycleBinModule::scan(const utils::ScanOptions &) {
    utils::ModuleStats result;
    guarded(result.errors, [&] {
        // The query function is optional; a default record stands in when none is set.
        const utils::RecycleBinInfo info = shell.query ? shell.query() : utils::RecycleBinInfo{};
        result.examined = count_of(info.item_count);
        result.matched_count = result.examined;
        result.matched_bytes = count_of(info.total_bytes);
    });
    return result;
}

utils::ModuleStats RecycleBinModule::clean(const utils::ScanOptions &options) {
    // The scan supplies both the matched figures of the result and the state before emptying,
    // against which the outcome is measured.
    utils::ModuleStats result = scan(options);
    // With no items counted the shell is not asked to empty anything, even if a size was reported.
    if (result.matched_count == 0)
        return result;
    // The record takes the bytes first and the item count second.
    const utils::RecycleBinInfo before{static_cast<std::int64_t>(result.matched_bytes),
                                       static_cast<std::int64_t>(result.matched_count)};
    // Starts as false, so a missing `empty` function counts as a failed emptying.
    bool shell_succeeded = false;
    guarded(result.errors, [&] { shell_succeeded = shell.empty && shell.empty(); });
    // The bin itself tells what went: the shell's success can leave items in it.
    utils::RecycleBinInfo after;
    guarded(result.errors, [&] { after = shell.query ? shell.query() : utils::RecycleBinInfo{}; });
    // With 10 items before and 3 after, 7 are cleaned and 3 failed, whatever the shell answered.
    // With 0 after and a failed shell call, all 10 count as failed.
    const utils::RecycleBinEmptying emptying =
        utils::judge_recycle_bin_empty(before, shell_succeeded, after);
    result.cleaned_count = count_of(emptying.emptied.item_count);
    result.cleaned_bytes = count_of(emptying.emptied.total_bytes);
    result.failed = count_of(emptying.left.item_count);
    if (!emptying.complete())
        guarded(result.errors, [&] {
            result.errors.push_back(
                "Failed to empty Windows Recycle Bin: " + std::to_string(result.failed) +
                " items (" + utils::format_size(count_of(emptying.left.total_bytes)) +
                ") were not emptied");
        });
    return result;
}

} // namespace vek::cleaner
