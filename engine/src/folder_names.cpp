#include "folder_names.hpp"

#include "vek/file_status.hpp"
#include "vek/path_text.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace vek::utils::detail {

namespace {

using native::ListedEntry;

// A \\?\ path as its volume's root (\\?\C:\, \\?\UNC\server\share\,
// \\?\Volume{...}\) and the names below it.
struct SplitPath {
    std::wstring root;
    std::vector<std::wstring> names;
};

SplitPath split_path(std::wstring path) {
    SplitPath split;
    for (;;) {
        LongPathSplit up = split_long_path(path);
        if (up.name.empty()) {
            split.root = std::move(up.parent);
            break;
        }
        split.names.push_back(std::move(up.name));
        path = std::move(up.parent);
    }
    std::reverse(split.names.begin(), split.names.end());
    if (split.root.empty() || split.root.back() != L'\\')
        split.root += L'\\';
    return split;
}

// The id of what a path names; nullopt when it cannot be opened.
std::optional<std::int64_t> id_at(const std::wstring &path) {
    win::unique_handle handle;
    native::HandleFacts facts;
    if (!native::open_path(path, handle).ok() ||
        !native::query_facts(handle.get(), native::Facts::identity, facts).ok())
        return std::nullopt;
    return facts.file_id;
}

// The plain folders of `folder` whose names are alike to `name`; false when it
// cannot be listed.
bool alike_folders(const std::wstring &folder, std::wstring_view name,
                   std::vector<std::wstring> &out) {
    win::unique_handle handle;
    if (!native::open_folder_path(folder, true, handle).ok())
        return false;
    native::DirectoryReader reader(handle.get());
    ListedEntry entry;
    Win32Result listing;
    while (reader.next(entry, listing))
        if (classify_entry(entry.attributes, entry.reparse_tag) == EntryKind::folder &&
            names_alike(name, entry.name))
            out.push_back(joined(folder, entry.name));
    return listing.ok();
}

} // namespace

PathTwins resolve_twins(HANDLE folder, std::int64_t file_id) {
    PathTwins twins;
    std::wstring real;
    if (!native::real_path(folder, real).ok())
        return twins;
    if (real.compare(0, 4, L"\\\\?\\") != 0)
        return twins;
    const SplitPath split = split_path(real);
    // Every path from the volume's root whose names are alike to the real
    // one's; where a folder cannot be listed, its name is taken as reported.
    std::vector<std::wstring> paths{split.root};
    for (const std::wstring &name : split.names) {
        std::vector<std::wstring> next;
        for (const std::wstring &path : paths) {
            std::vector<std::wstring> found;
            if (!alike_folders(path, name, found) || found.empty())
                found = {joined(path, name)};
            next.insert(next.end(), found.begin(), found.end());
        }
        if (next.size() > MOST_TWIN_PATHS + 1) {
            twins.real = std::move(real);
            twins.too_many = true;
            return twins;
        }
        paths = std::move(next);
    }
    // The report may have lost trailing dots: the folder held is the one with
    // its identity; the report itself stands in when none has.
    std::size_t held = paths.size();
    for (std::size_t i = 0; i < paths.size() && held == paths.size(); ++i)
        if (file_id != 0 && id_at(paths[i]) == std::optional<std::int64_t>(file_id))
            held = i;
    twins.real = held < paths.size() ? paths[held] : real;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (i != held && paths[i] != twins.real)
            twins.others.push_back(std::move(paths[i]));
    return twins;
}

const std::wstring &FolderNames::reported() {
    if (!reported_) {
        native::HandleFacts facts;
        reported_ = native::query_facts(folder_, native::Facts::identity_and_name, facts).ok()
                        ? std::move(facts.name)
                        : std::wstring();
    }
    return *reported_;
}

const PathTwins &FolderNames::twins() {
    // From the nearest folder above that knows its own, down: a walk may
    // hold folders deeper than a call stack goes.
    std::vector<FolderNames *> chain;
    for (FolderNames *names = this; !names->twins_; names = names->parent_.get()) {
        chain.push_back(names);
        if (!names->parent_)
            break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        FolderNames &names = **it;
        names.twins_ = names.parent_ ? child_twins(*names.parent_->twins_, names.parent_->entries(),
                                                   names.name_)
                                     : resolve_twins(names.folder_, names.file_id_);
    }
    return *twins_;
}

const TwinNames &FolderNames::entries() {
    if (!entries_) {
        entries_.emplace();
        // Apart from the walk's own listing of the folder, which goes on.
        win::unique_handle again;
        if (native::open_again(folder_, again).ok()) {
            native::DirectoryReader reader(again.get());
            ListedEntry entry;
            Win32Result listing;
            while (reader.next(entry, listing))
                entries_->add(entry.name);
        }
        entries_->close();
    }
    return *entries_;
}

bool FolderNames::holds_as_listed(std::wstring_view entry, const native::HandleFacts &opened) {
    const std::wstring &folder = reported();
    if (folder.empty() || opened.name.empty())
        return true;
    if (!reported_alike(folder, entry, opened.name))
        return false;
    const PathTwins &here = twins();
    if (!here.too_many && here.others.empty() && !entries().has_others(entry))
        return true; // no other path is reported alike
    const PathTwins file = child_twins(here, entries(), entry);
    if (file.too_many)
        return false;
    // Without ids (0), any of them that is there leaves it undecided.
    for (const std::wstring &other : file.others)
        if (const auto id = id_at(other); id && (*id == opened.file_id || opened.file_id == 0))
            return false;
    return true;
}

} // namespace vek::utils::detail
