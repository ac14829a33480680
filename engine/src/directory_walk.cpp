#include "vek/directory_walk.hpp"

#include "directory_walk_internal.hpp"
#include "failure_guard.hpp"
#include "vek/deletion.hpp"
#include "vek/error_text.hpp"
#include "vek/name_filters.hpp"
#include "vek/path_text.hpp"
#include "vek/text.hpp"
#include "vek/win32_result.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace vek::utils {

namespace {

using detail::FolderAccess;
using detail::HeldFolder;
using native::ListedEntry;

constexpr std::int64_t ONE_HOUR = 36000000000LL; // in 100 ns units
constexpr std::size_t NO_NODE = SIZE_MAX;
constexpr std::size_t DEEP_LEVELS = 32;
constexpr std::uint32_t DEEP_LISTING_BYTES = 4096;

std::int64_t now_filetime() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
                                     now.dwLowDateTime);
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

void lower_ascii(std::string &text, std::size_t from = 0) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

void append_error(ModuleStats &stats, std::string line) noexcept {
    try {
        stats.errors.push_back(std::move(line));
    } catch (...) {
    }
}

// The exclusion test on the path's UTF-8 text, A to Z in either case. A
// folder whose own path matched excludes everything below it, so only the
// part of a path that a match could still reach is searched: the entry's name
// and, before it, one byte less than the longest exclusion.
class Exclusions {
public:
    explicit Exclusions(const std::vector<std::string> &parts) {
        for (const auto &part : parts) {
            if (part.empty())
                everything_ = true;
            lowered_.push_back(part);
            lower_ascii(lowered_.back());
            longest_ = std::max(longest_, part.size());
        }
    }
    bool any() const { return !lowered_.empty(); }
    bool everything() const { return everything_; }

    // `text` is lowered already.
    bool match(std::string_view text) const {
        for (const auto &part : lowered_)
            if (text.find(part) != std::string_view::npos)
                return true;
        return false;
    }
    // What a path's text must keep for matches that run on into the next name.
    void keep_tail(std::string &text) const {
        const std::size_t keep = longest_ > 0 ? longest_ - 1 : 0;
        if (text.size() > keep)
            text.erase(0, text.size() - keep);
    }

private:
    std::vector<std::string> lowered_;
    std::size_t longest_ = 0;
    bool everything_ = false;
};

// A folder of the walk kept for the empty-folder pass: the chain of names and
// ids from the root lets the pass open it again, checked, after the listing.
struct Node {
    std::size_t parent = NO_NODE;
    std::wstring name;
    std::int64_t file_id = 0;
    bool junction = false;
    bool remembered = false;
};

// One open folder of the walk.
struct Level {
    HeldFolder folder;
    std::size_t dir_length = 0; // of the walk's path text while this folder is listed
    std::string tail;  // the end of the path's lowered UTF-8 text, for the exclusion test
    bool separated = false; // a component appended to `dir` gets a backslash
    bool tail_separated = false; // and one appended to `tail`
    bool excluded = false;  // an exclusion matched the folder's own path
    bool convertible = true; // the path has a UTF-8 form
    bool quiet = false;     // the entry just handled was a link or excluded
    bool listed = false;    // an entry has been read
    bool prepared = false;  // filled in by prepare_child
    std::size_t node = NO_NODE;
};

class Walk {
public:
    Walk(FolderAccess &access, const ScanOptions &options, bool do_clean,
         const std::string &module_name)
        : access_(access), options_(options), exclusions_(options.exclude_substrings),
          do_clean_(do_clean), module_name_(module_name),
          remember_folders_(do_clean && options.remove_empty_dirs) {}

    ModuleStats run(const std::filesystem::path &root, RootLink root_link) {
        try {
            Level first;
            dir_ = root.native();
            first.dir_length = dir_.size();
            if (!access_
                     .open_path(to_long_path(dir_), root_link == RootLink::followed, first.folder)
                     .ok())
                return std::move(stats_);
            first.separated = needs_separator(dir_);
            std::string narrow;
            first.convertible = append_utf8(dir_, narrow, true);
            if (exclusions_.any())
                exclude_by_real_names(first, std::move(narrow));
            if (remember_folders_) {
                nodes_.push_back(Node{NO_NODE, {}, first.folder.file_id, false, false});
                first.node = 0;
            }
            levels_.push_back(std::move(first));
            list();
            if (remember_folders_ && !cancelled())
                remove_empty_folders();
        } catch (...) {
            append_error(stats_, detail::current_failure_text());
        }
        return std::move(stats_);
    }

private:
    bool cancelled() const {
        return options_.cancel_flag != nullptr &&
               options_.cancel_flag->load(std::memory_order_acquire);
    }

    // The root's own part of every path is judged by the names the folder
    // really has (not a short name, the case or the link it was given by),
    // asked once; an exclusion that the root as given holds counts as well.
    void exclude_by_real_names(Level &first, std::string given) {
        lower_ascii(given);
        first.excluded = exclusions_.everything() || exclusions_.match(given);
        std::string real_text;
        const std::optional<std::wstring> real = access_.real_path(first.folder);
        if (real && append_utf8(*real, real_text, true)) {
            lower_ascii(real_text);
            first.excluded = first.excluded || exclusions_.match(real_text);
            first.tail_separated = needs_separator(*real);
            first.tail = std::move(real_text);
        } else {
            first.tail_separated = first.separated;
            first.tail = std::move(given);
        }
        exclusions_.keep_tail(first.tail);
    }

    void list() {
        while (!levels_.empty()) {
            Level &level = levels_.back();
            ListedEntry entry;
            Win32Result read;
            if (!access_.next_entry(level.folder, entry, read)) {
                if (!read.ok())
                    listing_failed(level, read);
                pop_level();
                continue;
            }
            level.listed = true;
            if (cancelled()) {
                levels_.clear();
                return;
            }
            const EntryKind kind = classify_entry(entry.attributes, entry.reparse_tag);
            if (kind == EntryKind::symbolic_link) {
                level.quiet = true;
                continue;
            }
            level.quiet = false;
            Level child;
            bool enter = false;
            try {
                enter = handle_entry(level, entry, kind, child);
            } catch (...) {
                append_error(stats_, detail::current_failure_text());
                enter = kind == EntryKind::folder && child.prepared;
            }
            if (enter)
                enter_folder(level, entry, std::move(child));
        }
    }

    // A folder whose listing fails ends there; the walk goes on with the
    // entries after it. The root that cannot be listed at all gives nothing.
    void listing_failed(const Level &level, Win32Result failure) {
        if (level.quiet)
            return;
        if (level.listed)
            append_error(stats_, failure.text());
        else if (levels_.size() > 1 && !is_silent_open_error(failure))
            append_error(stats_, to_utf8_lossy(dir_) + ": " + failure.text());
    }

    // Access denied is passed over silently, and so is a folder that vanished
    // since it was listed (common in temporary folders).
    static bool is_silent_open_error(Win32Result failure) {
        return failure.is(ERROR_ACCESS_DENIED) || failure.is(ERROR_FILE_NOT_FOUND) ||
               failure.is(ERROR_PATH_NOT_FOUND);
    }

    void pop_level() {
        if (levels_.size() == 1)
            root_ = std::move(levels_.back().folder);
        levels_.pop_back();
        if (!levels_.empty())
            dir_.resize(levels_.back().dir_length);
    }

    // Steps for one listed entry that is not a symbolic link. Answers whether
    // the entry is a folder to enter, with `child` made ready for it.
    bool handle_entry(Level &level, const ListedEntry &entry, EntryKind kind, Level &child) {
        ++stats_.examined;
        name_.clear();
        if (!level.convertible || !append_utf8(entry.name, name_, true)) {
            append_error(stats_, "path is not representable as UTF-8: " +
                                     to_utf8_lossy(full_path(level, entry.name)));
            // Everything below holds the same path and fails the same way.
            return kind == EntryKind::folder && prepare_child(level, entry, false, false, child);
        }
        bool excluded = level.excluded;
        if (exclusions_.any() && !excluded) {
            joint_ = level.tail;
            if (level.tail_separated)
                joint_ += '\\';
            const std::size_t from = joint_.size();
            joint_ += name_;
            lower_ascii(joint_, from);
            excluded = exclusions_.match(joint_);
        }
        if (excluded) {
            level.quiet = true;
            // Everything below an excluded folder is excluded by the same test.
            return kind == EntryKind::folder && prepare_child(level, entry, true, true, child);
        }

        if (kind == EntryKind::folder)
            return prepare_child(level, entry, false, true, child);

        bool target_known = true;
        if (kind == EntryKind::junction) {
            const FileStatus target = access_.link_target(level.folder, entry);
            target_known = target.result.ok();
            if (target_known && target.is_directory) {
                if (remember_folders_ && level.node != NO_NODE)
                    nodes_.push_back(
                        Node{level.node, std::wstring(entry.name), entry.file_id, true, true});
                return false; // counted, never entered
            }
        }

        if (!passes_name_filters(name_, options_))
            return false;
        if (options_.min_age_hours != 0) {
            // A link has no last-write time of its own to go by.
            if (kind == EntryKind::junction || !target_known)
                return false;
            if (!old_enough(entry.last_write, options_.min_age_hours))
                return false;
        }

        ++stats_.matched_count;
        stats_.matched_bytes += entry.size;
        ScanItem item;
        item.size = entry.size;
        if (do_clean_)
            delete_matched(level, entry, kind, item);
        if (options_.record_items && stats_.items.size() < MAX_RECORDED_ITEMS) {
            item.path = std::filesystem::path(full_path(level, entry.name));
            item.module_name = module_name_;
            stats_.items.push_back(std::move(item));
        }
        return false;
    }

    // The path of an entry of the folder being listed, as the caller wrote the
    // root followed by the names.
    std::wstring full_path(const Level &level, std::wstring_view name) const {
        std::wstring path = dir_;
        if (level.separated)
            path += L'\\';
        path += name;
        return path;
    }

    // Fills in what the folder's own level inherits; answers true (enter it).
    bool prepare_child(const Level &level, const ListedEntry &entry, bool excluded,
                       bool convertible, Level &child) {
        child.prepared = true;
        child.separated = true;
        child.tail_separated = true;
        child.excluded = excluded;
        child.convertible = convertible;
        if (exclusions_.any() && !excluded && convertible) {
            child.tail = joint_;
            exclusions_.keep_tail(child.tail);
        }
        if (remember_folders_ && !excluded && convertible && level.node != NO_NODE) {
            child.node = nodes_.size();
            nodes_.push_back(Node{level.node, std::wstring(entry.name), entry.file_id, false, true});
        }
        return true;
    }

    void enter_folder(Level &level, const ListedEntry &entry, Level child) {
        const Win32Result opened =
            access_.open_folder(level.folder, entry.name, entry.file_id, child.folder);
        if (opened.ok()) {
            // Deep folders list in small batches: every open level keeps its own.
            if (levels_.size() >= DEEP_LEVELS)
                child.folder.listing_bytes = DEEP_LISTING_BYTES;
            if (level.separated)
                dir_ += L'\\';
            dir_ += entry.name;
            child.dir_length = dir_.size();
            levels_.push_back(std::move(child));
            return;
        }
        // Anything but the silent errors is said; the walk goes on with the
        // next entry.
        if (is_silent_open_error(opened) || level.quiet)
            return;
        append_error(stats_, to_utf8_lossy(full_path(level, entry.name)) + ": " + opened.text());
    }

    void delete_matched(Level &level, const ListedEntry &entry, EntryKind kind, ScanItem &item) {
        const Win32Result deleted = access_.delete_entry(level.folder, entry, kind);
        if (deleted.ok()) {
            ++stats_.cleaned_count;
            stats_.cleaned_bytes += item.size;
            item.cleaned = true;
            return;
        }
        const SkipReason reason = skip_reason_for(deleted.code());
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
        item.error = deleted.text();
        append_error(stats_, to_utf8_lossy(full_path(level, entry.name)) + ": " + item.error);
    }

    // Deepest first: a folder is always remembered before the folders in it.
    // Each one is opened again through its checked chain of parents, and any
    // failure leaves it where it is.
    void remove_empty_folders() {
        chain_.clear();
        chain_.emplace_back(0, std::move(root_));
        for (std::size_t i = nodes_.size(); i-- > 1;) {
            const Node &node = nodes_[i];
            if (!node.remembered)
                continue;
            try {
                HeldFolder *parent = open_chain_to(node.parent);
                if (parent == nullptr)
                    continue;
                if (node.junction)
                    (void)access_.remove_link_if_target_empty(*parent, node.name, node.file_id);
                else
                    (void)access_.remove_folder(*parent, node.name, node.file_id, false);
            } catch (...) {
            }
        }
    }

    HeldFolder *open_chain_to(std::size_t target) {
        path_.clear();
        for (std::size_t n = target; n != NO_NODE; n = nodes_[n].parent)
            path_.push_back(n);
        std::reverse(path_.begin(), path_.end());
        std::size_t kept = 0;
        while (kept < chain_.size() && kept < path_.size() && chain_[kept].first == path_[kept])
            ++kept;
        if (kept == 0)
            return nullptr;
        chain_.erase(chain_.begin() + static_cast<std::ptrdiff_t>(kept), chain_.end());
        for (; kept < path_.size(); ++kept) {
            const Node &node = nodes_[path_[kept]];
            HeldFolder folder;
            if (!access_.open_folder(chain_.back().second, node.name, node.file_id, folder).ok())
                return nullptr;
            chain_.emplace_back(path_[kept], std::move(folder));
        }
        return &chain_.back().second;
    }

    FolderAccess &access_;
    const ScanOptions &options_;
    const Exclusions exclusions_;
    const bool do_clean_;
    const std::string &module_name_;
    const bool remember_folders_;
    ModuleStats stats_;
    std::vector<Level> levels_;
    std::wstring dir_; // the path of the folder being listed, for items and lines
    HeldFolder root_;
    std::vector<Node> nodes_;
    std::vector<std::pair<std::size_t, HeldFolder>> chain_;
    std::vector<std::size_t> path_;
    std::string name_;  // the entry's name in UTF-8
    std::string joint_; // the lowered text the exclusion test searched
};

} // namespace

namespace detail {

ModuleStats scan_directory(FolderAccess &access, const std::filesystem::path &root,
                           const ScanOptions &options, bool do_clean,
                           const std::string &module_name, RootLink root_link) {
    try {
        return Walk(access, options, do_clean, module_name).run(root, root_link);
    } catch (...) {
        ModuleStats stats;
        append_error(stats, detail::current_failure_text());
        return stats;
    }
}

} // namespace detail

ModuleStats scan_directory(const std::filesystem::path &root, const ScanOptions &options,
                           bool do_clean, const std::string &module_name, RootLink root_link) {
    detail::FolderAccess access;
    return detail::scan_directory(access, root, options, do_clean, module_name, root_link);
}

} // namespace vek::utils
