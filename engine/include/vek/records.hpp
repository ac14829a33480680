// The records that cross the engine's interface.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vek::utils {

enum class SkipReason : std::uint32_t {
    none = 0,
    in_use = 1,        // sharing or lock violation (32, 33)
    access_denied = 2, // 5
    other = 3,
};

// The most ScanItem records one walk of one folder keeps.
inline constexpr std::size_t MAX_RECORDED_ITEMS = 10000;

struct ScanItem {
    std::filesystem::path path;
    std::uint64_t size = 0;
    std::string module_name;
    bool cleaned = false;
    SkipReason reason = SkipReason::none;
    std::string error;
};

struct ScanOptions {
    std::vector<std::string> extensions;         // ".tmp"; empty: no extension filter
    std::vector<std::string> file_names;         // "thumbs.db"; empty: no name filter
    std::vector<std::string> exclude_substrings; // parts of the UTF-8 path, A to Z in either case
    std::uint32_t min_age_hours = 0;             // 0: no age test
    bool remove_empty_dirs = false;
    bool record_items = false;
    const std::atomic<bool> *cancel_flag = nullptr; // owned by the caller; null: not cancellable
};

struct ModuleStats {
    std::uint64_t examined = 0;
    std::uint64_t matched_count = 0;
    std::uint64_t matched_bytes = 0;
    std::uint64_t cleaned_count = 0;
    std::uint64_t cleaned_bytes = 0;
    std::uint64_t skipped_in_use = 0;
    std::uint64_t skipped_access_denied = 0;
    std::uint64_t skipped_other = 0;
    std::uint64_t failed = 0;
    std::vector<std::string> errors;
    std::vector<ScanItem> items;
};

// Adds the nine counters of `part` to `total`, then appends its errors and items.
void merge_stats(ModuleStats &total, ModuleStats &&part);

} // namespace vek::utils
