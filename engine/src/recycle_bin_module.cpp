// RecycleBinModule: asks the shell instead of walking folders.
#include "failure_guard.hpp"
#include "vek/modules.hpp"

namespace vek::cleaner {

using utils::detail::guarded;

namespace {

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
        const utils::RecycleBinInfo info = shell.query ? shell.query() : utils::RecycleBinInfo{};
        result.examined = count_of(info.item_count);
        result.matched_count = result.examined;
        result.matched_bytes = count_of(info.total_bytes);
    });
    return result;
}

utils::ModuleStats RecycleBinModule::clean(const utils::ScanOptions &options) {
    utils::ModuleStats result = scan(options);
    if (result.matched_count == 0)
        return result;
    bool emptied = false;
    guarded(result.errors, [&] { emptied = shell.empty && shell.empty(); });
    if (emptied) {
        // The figures of the scan just taken: the emptied bin has none left.
        result.cleaned_count = result.matched_count;
        result.cleaned_bytes = result.matched_bytes;
    } else {
        result.failed = result.matched_count;
        guarded(result.errors,
                [&] { result.errors.emplace_back("Failed to empty Windows Recycle Bin"); });
    }
    return result;
}

} // namespace vek::cleaner
