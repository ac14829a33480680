#include "vek/directory_walk.hpp"

#include "deletion_internal.hpp"
#include "vek/deletion.hpp"
#include "vek/error_text.hpp"
#include "vek/file_status.hpp"
#include "vek/name_filters.hpp"
#include "vek/path_text.hpp"
#include "vek/text.hpp"
#include "vek/unique.hpp"

#include <windows.h>

#include <exception>
#include <stdexcept>
#include <vector>

namespace vek::utils {

namespace {

constexpr std::int64_t ONE_HOUR = 36000000000LL; // in 100 ns units

// One open folder of the walk: its find handle and the entry it holds.
struct Level {
    win::unique_find find;
    WIN32_FIND_DATAW data{};
    std::wstring dir;      // as the caller wrote it, for items and error lines
    std::wstring long_dir; // \\?\ form, for the Win32 calls
    bool holds_entry = false;
};

enum class OpenResult { opened, skipped, failed };

OpenResult open_level(Level &level, DWORD &error) {
    level.find.reset(FindFirstFileExW((level.long_dir + L"\\*").c_str(), FindExInfoBasic,
                                      &level.data, FindExSearchNameMatch, nullptr,
                                      FIND_FIRST_EX_LARGE_FETCH));
    if (level.find) {
        level.holds_entry = true;
        return OpenResult::opened;
    }
    error = GetLastError();
    // Access denied is skipped silently; a folder that vanished since it was
    // listed (common in temp folders) holds nothing to walk either.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_FILE_NOT_FOUND ||
        error == ERROR_PATH_NOT_FOUND)
        return OpenResult::skipped;
    return OpenResult::failed;
}

std::int64_t now_filetime() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
                                     now.dwLowDateTime);
}

std::int64_t to_int64(FILETIME t) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                     t.dwLowDateTime);
}

bool old_enough(std::int64_t last_write, std::uint32_t min_age_hours) {
    auto age = static_cast<std::int32_t>((now_filetime() - last_write) / ONE_HOUR);
    return static_cast<std::int64_t>(age) >= static_cast<std::int64_t>(min_age_hours);
}

bool passes_name_filters(std::string_view name, const ScanOptions &options) {
    const bool by_extension = !options.extensions.empty();
    const bool by_name = !options.file_names.empty();
    if (by_extension && by_name)
        return name_matches_extension(name, options.extensions) ||
               name_matches_file_name(name, options.file_names);
    return name_matches_extension(name, options.extensions) &&
           name_matches_file_name(name, options.file_names);
}

bool excluded(const std::string &narrow_path, const ScanOptions &options) {
    for (const auto &part : options.exclude_substrings)
        if (part.empty() || narrow_path.find(part) != std::string::npos)
            return true;
    return false;
}

void append_error(ModuleStats &stats, std::string line) noexcept {
    try {
        stats.errors.push_back(std::move(line));
    } catch (...) {
    }
}

std::string describe(const std::exception_ptr &failure) noexcept {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        try {
            return e.what();
        } catch (...) {
        }
    } catch (...) {
    }
    return "unknown error";
}

// Removes a remembered folder once it holds nothing; any failure leaves it.
void remove_if_empty(const std::wstring &long_path) {
    const FileStatus status = status_following_links(long_path);
    if (status.error != 0)
        return;
    if (!status.is_directory) {
        if (status.size == 0)
            DeleteFileW(long_path.c_str());
        return;
    }
    DWORD own = GetFileAttributesW(long_path.c_str());
    if (own == INVALID_FILE_ATTRIBUTES)
        return;
    if (own & FILE_ATTRIBUTE_REPARSE_POINT) {
        // RemoveDirectoryW takes a junction away whatever its target holds,
        // so look into the target first.
        WIN32_FIND_DATAW data;
        win::unique_find find(FindFirstFileExW((long_path + L"\\*").c_str(), FindExInfoBasic,
                                               &data, FindExSearchNameMatch, nullptr, 0));
        if (!find)
            return;
        do {
            std::wstring_view name = data.cFileName;
            if (name != L"." && name != L"..")
                return;
        } while (FindNextFileW(find.get(), &data));
    }
    // A plain folder that still holds something refuses the removal.
    RemoveDirectoryW(long_path.c_str());
}

class Walk {
public:
    Walk(const ScanOptions &options, bool do_clean, const std::string &module_name)
        : options_(options), do_clean_(do_clean), module_name_(module_name),
          remember_folders_(do_clean && options.remove_empty_dirs) {}

    ModuleStats run(const std::filesystem::path &root) {
        try {
            Level first;
            first.dir = root.native();
            first.long_dir = to_long_path(first.dir);
            const FileStatus status = status_following_links(first.long_dir);
            if (status.error != 0 || !status.is_directory)
                return std::move(stats_);
            // Children are joined with one backslash, also below a drive root.
            while (!first.long_dir.empty() && first.long_dir.back() == L'\\')
                first.long_dir.pop_back();
            DWORD error = 0;
            if (open_level(first, error) != OpenResult::opened)
                return std::move(stats_);
            levels_.push_back(std::move(first));
            list();
            if (remember_folders_ && !cancelled())
                remove_empty_folders();
        } catch (...) {
            append_error(stats_, describe(std::current_exception()));
        }
        return std::move(stats_);
    }

private:
    bool cancelled() const {
        return options_.cancel_flag != nullptr &&
               options_.cancel_flag->load(std::memory_order_acquire);
    }

    void list() {
        bool quiet = false; // the entry just handled was a link or excluded
        while (!levels_.empty()) {
            Level &level = levels_.back();
            if (!level.holds_entry) {
                if (!FindNextFileW(level.find.get(), &level.data)) {
                    DWORD error = GetLastError();
                    if (error == ERROR_NO_MORE_FILES) {
                        levels_.pop_back();
                        continue;
                    }
                    if (!quiet)
                        append_error(stats_, system_error_text(error));
                    return;
                }
                level.holds_entry = true;
            }
            level.holds_entry = false;
            std::wstring_view name = level.data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (cancelled())
                return;

            const DWORD attributes = level.data.dwFileAttributes;
            const EntryKind kind = classify_entry(
                attributes,
                (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? level.data.dwReserved0 : 0);
            if (kind == EntryKind::symbolic_link) {
                quiet = true;
                continue;
            }

            std::wstring path = level.dir;
            append_component(path, name);
            std::wstring long_path = level.long_dir + L"\\";
            long_path += name;
            const FILETIME last_write = level.data.ftLastWriteTime;
            const std::uint64_t size =
                (static_cast<std::uint64_t>(level.data.nFileSizeHigh) << 32) |
                level.data.nFileSizeLow;

            quiet = false;
            try {
                quiet = handle_entry(kind, attributes, path, long_path, last_write, size);
            } catch (...) {
                append_error(stats_, describe(std::current_exception()));
            }

            if (kind == EntryKind::folder) {
                Level child;
                child.dir = std::move(path);
                child.long_dir = std::move(long_path);
                DWORD error = 0;
                switch (open_level(child, error)) {
                case OpenResult::opened:
                    levels_.push_back(std::move(child));
                    break;
                case OpenResult::skipped:
                    break;
                case OpenResult::failed:
                    if (!quiet)
                        append_error(stats_, system_error_text(error));
                    return;
                }
            }
        }
    }

    // Steps for one listed entry that is not a symbolic link; answers whether
    // it was excluded.
    bool handle_entry(EntryKind kind, DWORD attributes, const std::wstring &path,
                      const std::wstring &long_path, FILETIME last_write, std::uint64_t size) {
        ++stats_.examined;
        auto narrow = to_utf8_strict(path);
        if (!narrow)
            throw std::range_error("path is not representable as UTF-8: " + to_utf8_lossy(path));
        if (excluded(*narrow, options_))
            return true;

        bool is_folder = kind == EntryKind::folder;
        bool status_known = true;
        if (kind == EntryKind::junction) {
            const FileStatus target = status_following_links(long_path);
            status_known = target.error == 0;
            is_folder = status_known && target.is_directory;
        }
        if (is_folder) {
            if (remember_folders_)
                remembered_.push_back(long_path);
            return false;
        }

        const std::string_view name = std::string_view(*narrow).substr(narrow->rfind('\\') + 1);
        if (!passes_name_filters(name, options_))
            return false;
        if (options_.min_age_hours != 0) {
            // A link whose target cannot be read has no last-write time.
            if (kind == EntryKind::junction || !status_known)
                return false;
            if (!old_enough(to_int64(last_write), options_.min_age_hours))
                return false;
        }

        ++stats_.matched_count;
        stats_.matched_bytes += size;
        ScanItem item;
        item.size = size;
        if (do_clean_)
            delete_matched(kind, attributes, path, long_path, *narrow, item);
        if (options_.record_items && stats_.items.size() < MAX_RECORDED_ITEMS) {
            item.path = std::filesystem::path(path);
            item.module_name = module_name_;
            stats_.items.push_back(std::move(item));
        }
        return false;
    }

    void delete_matched(EntryKind kind, DWORD attributes, const std::wstring &path,
                        const std::wstring &long_path, const std::string &narrow, ScanItem &item) {
        std::string error_text;
        SkipReason reason = SkipReason::none;
        bool deleted = false;
        if (kind == EntryKind::file && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            // An ordinary file just listed: its status is known already.
            DWORD error = detail::delete_listed_file(long_path, attributes);
            deleted = error == 0;
            if (!deleted) {
                error_text = system_error_text(error);
                reason = skip_reason_for(error);
            }
        } else {
            deleted = try_delete(std::filesystem::path(path), error_text, &reason);
        }
        if (deleted) {
            ++stats_.cleaned_count;
            stats_.cleaned_bytes += item.size;
            item.cleaned = true;
            return;
        }
        ++stats_.failed;
        switch (reason) {
        case SkipReason::in_use:
            ++stats_.skipped_in_use;
            break;
        case SkipReason::access_denied:
            ++stats_.skipped_access_denied;
            break;
        default:
            ++stats_.skipped_other;
            break;
        }
        item.reason = reason;
        item.error = error_text;
        append_error(stats_, narrow + ": " + error_text);
    }

    // Deepest first: a folder is always remembered before the folders in it.
    void remove_empty_folders() {
        for (auto it = remembered_.rbegin(); it != remembered_.rend(); ++it) {
            try {
                remove_if_empty(*it);
            } catch (...) {
            }
        }
    }

    const ScanOptions &options_;
    const bool do_clean_;
    const std::string &module_name_;
    const bool remember_folders_;
    ModuleStats stats_;
    std::vector<Level> levels_;
    std::vector<std::wstring> remembered_;
};

} // namespace

ModuleStats scan_directory(const std::filesystem::path &root, const ScanOptions &options,
                           bool do_clean, const std::string &module_name) {
    try {
        return Walk(options, do_clean, module_name).run(root);
    } catch (...) {
        ModuleStats stats;
        append_error(stats, describe(std::current_exception()));
        return stats;
    }
}

} // namespace vek::utils
