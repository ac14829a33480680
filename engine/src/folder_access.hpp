// How the walk and try_delete reach the file system. Every folder is held by
// a handle and every entry is opened relative to its folder's handle, without
// following a reparse point, and checked on that handle to be the entry that
// was listed before anything is changed: a folder or file swapped for a link
// after the listing is never followed. Tests replace parts of it to show what
// Wine cannot make (junctions).
#pragma once

#include "native_files.hpp"
#include "vek/file_status.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vek::utils::detail {

using native::HandleFacts;
using native::ListedEntry;

// The answer of a check that found another object than the one listed (a
// link, or an entry replaced since the listing). An application-defined code.
inline constexpr DWORD ENTRY_CHANGED = 0x20000001;

// The text of a failure code: ENTRY_CHANGED's own, else the system's.
std::string failure_text(DWORD error);

// A folder held open for listing, with what is known of it.
struct HeldFolder {
    win::unique_handle handle;
    std::int64_t file_id = 0;
    std::optional<std::wstring> name; // its path on its volume, asked for when needed
    std::optional<native::DirectoryReader> reader;
};

// Status of a link's target, links followed.
struct TargetStatus {
    DWORD error = 0; // 0: read
    bool is_directory = false;
    std::uint64_t size = 0;
    std::int64_t last_write = 0;
};

// Pure checks of an opened handle against the listing.
bool is_listed_folder(std::int64_t listed_id, const HandleFacts &opened) noexcept;
bool is_listed_file(const ListedEntry &listed, EntryKind kind, const HandleFacts &opened,
                    std::wstring_view folder_name) noexcept;
// `actual` is `folder` + "\" + `entry`, letter case aside. Wine reports some
// names of a path without their trailing dots and blanks, so two names that
// differ only there are taken as the same.
bool is_entry_path(std::wstring_view folder, std::wstring_view entry,
                   std::wstring_view actual) noexcept;

class FolderAccess {
public:
    virtual ~FolderAccess() = default;

    // The folder a \\?\ path names; a reparse point at its end is followed
    // only when `follow` is set. ERROR_DIRECTORY when it is not a folder or,
    // unfollowed, a reparse point.
    virtual DWORD open_path(const std::wstring &long_path, bool follow, HeldFolder &out);
    // The listed sub-folder `name` of `parent`, checked to be the one listed.
    virtual DWORD open_folder(HeldFolder &parent, std::wstring_view name,
                              std::int64_t listed_id, HeldFolder &out);
    // The next entry of `folder`; false at the end (`error` 0) or on failure.
    virtual bool next_entry(HeldFolder &folder, ListedEntry &out, DWORD &error);
    // Deletes a listed file, or a listed link itself (`kind` junction or
    // symbolic_link), after checking it; clears the read-only and system bits
    // first and puts them back when the deletion fails. An entry already gone
    // from the held folder counts as deleted.
    virtual DWORD delete_entry(HeldFolder &parent, const ListedEntry &entry, EntryKind kind);
    // The target of a listed link, followed.
    virtual TargetStatus link_target(HeldFolder &parent, const ListedEntry &entry);
    // Removes the listed sub-folder when it is empty (error 145 otherwise).
    virtual DWORD remove_folder(HeldFolder &parent, std::wstring_view name, std::int64_t listed_id,
                                bool clear_protection);
    // Removes a listed junction itself when its target holds no entries; the
    // target is never touched.
    virtual DWORD remove_link_if_target_empty(HeldFolder &parent, std::wstring_view name,
                                              std::int64_t listed_id);

protected:
    // The held folder's own path on its volume (asked for once).
    const std::wstring *folder_name(HeldFolder &folder);
};

} // namespace vek::utils::detail
