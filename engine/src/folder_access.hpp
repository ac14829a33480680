// How the walk and try_delete reach the file system. Every folder is held by
// a handle and every entry is opened relative to its folder's handle, without
// following a reparse point, and checked on that handle to be the entry that
// was listed before anything is changed: a folder or file swapped for a link
// after the listing is never followed. Tests replace parts of it to show what
// Wine cannot make (junctions).
#pragma once

#include "folder_names.hpp"
#include "native_files.hpp"
#include "vek/file_status.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vek::utils::detail {

using native::HandleFacts;
using native::ListedEntry;
using utils::Win32Result;

// A check that finds another object than the one listed (a link, or an entry
// replaced since the listing) answers Win32Result::entry_changed().

// A folder held open for listing, with what is known of it.
struct HeldFolder {
    win::unique_handle handle;
    std::int64_t file_id = 0;
    std::shared_ptr<FolderNames> names;                  // for the checks of what is opened in it
    std::uint32_t listing_bytes = native::LISTING_BYTES; // read at a time
    std::optional<native::DirectoryReader> reader;
};

// Pure checks of an opened handle against the listing: the same object, of
// the kind listed (the name is FolderNames' to check).
bool is_listed_folder(std::int64_t listed_id, const HandleFacts &opened) noexcept;
bool is_listed_file(const ListedEntry &listed, EntryKind kind, const HandleFacts &opened) noexcept;

class FolderAccess {
public:
    virtual ~FolderAccess() = default;

    // The folder a \\?\ path names; a reparse point at its end is followed
    // only when `follow` is set. ERROR_DIRECTORY when it is not a folder or,
    // unfollowed, a reparse point, as the handle or its parent's listing
    // shows it; entry_changed when that listing names another folder.
    virtual Win32Result open_path(const std::wstring &long_path, bool follow, HeldFolder &out);
    // The listed sub-folder `name` of `parent`, checked to be the one listed.
    virtual Win32Result open_folder(HeldFolder &parent, std::wstring_view name,
                              std::int64_t listed_id, HeldFolder &out);
    // The next entry of `folder`; false at the end (`result` ok) or on failure.
    virtual bool next_entry(HeldFolder &folder, ListedEntry &out, Win32Result &result);
    // Deletes a listed file, or a listed link itself (`kind` junction or
    // symbolic_link), after checking it; clears the read-only and system bits
    // first and puts them back when the deletion fails. An entry already gone
    // from the held folder counts as deleted.
    virtual Win32Result delete_entry(HeldFolder &parent, const ListedEntry &entry, EntryKind kind);
    // The target of a listed link, followed.
    virtual FileStatus link_target(HeldFolder &parent, const ListedEntry &entry);
    // Removes the listed sub-folder when it is empty (error 145 otherwise).
    virtual Win32Result remove_folder(HeldFolder &parent, std::wstring_view name, std::int64_t listed_id,
                                bool clear_protection);
    // Removes a listed junction itself when its target holds no entries; the
    // target is never touched.
    virtual Win32Result remove_link_if_target_empty(HeldFolder &parent, std::wstring_view name,
                                              std::int64_t listed_id);
    // The held folder's path in its long names and their case on disk, links
    // resolved (C:\x, \\server\share\x); nullopt when the system gives none.
    virtual std::optional<std::wstring> real_path(const HeldFolder &folder);
};

} // namespace vek::utils::detail
