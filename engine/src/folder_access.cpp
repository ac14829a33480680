#include "folder_access.hpp"

#include "vek/path_text.hpp"

#include <algorithm>

namespace vek::utils::detail {

namespace {

constexpr std::uint32_t PROTECTION_BITS = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;
// The attributes a program may set (the system's FILE_ATTRIBUTE_VALID_SET_FLAGS).
constexpr std::uint32_t SETTABLE_BITS = 0x31A7;

bool same_id(std::int64_t listed, std::int64_t opened) noexcept {
    // A file system that lists no ids (0) leaves the other checks to tell.
    return listed == 0 || listed == opened;
}

// Clears the read-only and system bits through `handle` when they are set;
// answers the attributes to put back if what follows fails, or nullopt.
std::optional<std::uint32_t> clear_protection(HANDLE handle, std::uint32_t attributes) noexcept {
    if ((attributes & PROTECTION_BITS) == 0)
        return std::nullopt;
    if (!native::set_attributes(handle, attributes & SETTABLE_BITS & ~PROTECTION_BITS).ok())
        return std::nullopt; // the deletion is tried all the same
    return attributes & SETTABLE_BITS;
}

// Marks the opened object for deletion; its bits come back when that fails
// and when the file keeps other names, whose protection they are as well.
Win32Result delete_through(HANDLE handle, const HandleFacts &facts, bool clear) noexcept {
    const std::optional<std::uint32_t> restore =
        clear ? clear_protection(handle, facts.attributes) : std::nullopt;
    const Win32Result result = native::mark_for_deletion(handle);
    if (restore && (!result.ok() || facts.links > 1))
        (void)native::set_attributes(handle, *restore); // what is there to do if this fails too
    return result;
}

} // namespace

bool is_listed_folder(std::int64_t listed_id, const HandleFacts &opened) noexcept {
    return classify_entry(opened.attributes, opened.reparse_tag) == EntryKind::folder &&
           same_id(listed_id, opened.file_id);
}

bool is_listed_file(const ListedEntry &listed, EntryKind kind, const HandleFacts &opened) noexcept {
    if (!same_id(listed.file_id, opened.file_id))
        return false;
    const EntryKind now = classify_entry(opened.attributes, opened.reparse_tag);
    if (kind == EntryKind::file)
        return now == EntryKind::file;
    return (opened.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           opened.reparse_tag == listed.reparse_tag && now == kind;
}

namespace {

// Wine opens a Unix link to a folder as its target whatever the flags; only
// the listing of the folder that holds it shows the link. The opened folder
// must be the one listed there under its name, when that folder can be listed.
Win32Result listed_as_opened(const std::wstring &long_path, std::int64_t opened_id) {
    const LongPathSplit split = split_long_path(long_path);
    if (split.name.empty())
        return {}; // a volume's root has no entry of its own
    win::unique_handle parent;
    if (!native::open_folder_path(split.parent, true, parent).ok())
        return {};
    native::DirectoryReader reader(parent.get(), split.name);
    ListedEntry entry;
    Win32Result listing;
    std::optional<Win32Result> found;
    while (reader.next(entry, listing)) {
        // Letter for letter first: Unix may hold names alike but for case.
        const bool exact = entry.name == split.name;
        if (!exact && found)
            continue;
        if (classify_entry(entry.attributes, entry.reparse_tag) != EntryKind::folder)
            found = Win32Result(ERROR_DIRECTORY);
        else
            found =
                same_id(entry.file_id, opened_id) ? Win32Result() : Win32Result::entry_changed();
        if (exact)
            break;
    }
    return found.value_or(Win32Result());
}

} // namespace

Win32Result FolderAccess::open_path(const std::wstring &long_path, bool follow,
                                   HeldFolder &out) {
    out = HeldFolder{};
    if (Win32Result r = native::open_folder_path(long_path, follow, out.handle); !r.ok())
        return r;
    HandleFacts facts;
    if (Win32Result r = native::query_facts(out.handle.get(), native::Facts::identity, facts);
        !r.ok())
        return r;
    if (classify_entry(facts.attributes, facts.reparse_tag) != EntryKind::folder)
        return Win32Result(ERROR_DIRECTORY);
    if (!follow) {
        if (Win32Result r = listed_as_opened(long_path, facts.file_id); !r.ok()) {
            out = HeldFolder{};
            return r;
        }
    }
    out.file_id = facts.file_id;
    out.names = std::make_shared<FolderNames>(out.handle.get(), facts.file_id);
    return {};
}

namespace {

// Opens the listed sub-folder `name` of `parent` and checks that it is the
// folder the listing named.
Win32Result open_listed_folder(HeldFolder &parent, std::wstring_view name,
                               std::int64_t listed_id, native::Rights rights,
                               win::unique_handle &out, HandleFacts &facts) {
    const Win32Result opened =
        native::open_relative(parent.handle.get(), name, native::Open::folder, rights, out);
    if (opened.is(ERROR_DIRECTORY))
        return Win32Result::entry_changed();
    if (!opened.ok())
        return opened;
    if (Win32Result r = native::query_facts(out.get(), native::Facts::identity, facts); !r.ok())
        return r;
    return is_listed_folder(listed_id, facts) ? Win32Result() : Win32Result::entry_changed();
}

} // namespace

Win32Result FolderAccess::open_folder(HeldFolder &parent, std::wstring_view name,
                                      std::int64_t listed_id, HeldFolder &out) {
    out = HeldFolder{};
    HandleFacts facts;
    const Win32Result r =
        open_listed_folder(parent, name, listed_id, native::Rights::read, out.handle, facts);
    out.file_id = facts.file_id;
    if (r.ok())
        out.names =
            std::make_shared<FolderNames>(out.handle.get(), facts.file_id, parent.names, name);
    return r;
}

bool FolderAccess::next_entry(HeldFolder &folder, ListedEntry &out, Win32Result &result) {
    if (!folder.reader)
        folder.reader.emplace(folder.handle.get(), std::wstring_view(), folder.listing_bytes);
    return folder.reader->next(out, result);
}

Win32Result FolderAccess::delete_entry(HeldFolder &parent, const ListedEntry &entry,
                                       EntryKind kind) {
    win::unique_handle handle;
    const Win32Result opened = native::open_relative(
        parent.handle.get(), entry.name,
        kind == EntryKind::file ? native::Open::file : native::Open::link, native::Rights::remove,
        handle);
    if (opened.is(ERROR_FILE_NOT_FOUND))
        return {}; // gone from the folder we hold: someone else deleted it
    if (opened.is(ERROR_DIRECTORY))
        return Win32Result::entry_changed();
    if (!opened.ok())
        return opened;
    HandleFacts facts;
    if (Win32Result r =
            native::query_facts(handle.get(), native::Facts::identity_and_name, facts);
        !r.ok())
        return r;
    // The name tells what the attributes cannot show under Wine: a Unix link
    // to a file is opened as its target, which lies elsewhere.
    if (!is_listed_file(entry, kind, facts) ||
        (parent.names && !parent.names->holds_as_listed(entry.name, facts)))
        return Win32Result::entry_changed();
    return delete_through(handle.get(), facts, kind == EntryKind::file);
}

FileStatus FolderAccess::link_target(HeldFolder &parent, const ListedEntry &entry) {
    FileStatus status;
    win::unique_handle handle;
    status.result = native::open_relative(parent.handle.get(), entry.name, native::Open::target,
                                          native::Rights::read, handle);
    if (!status.result.ok())
        return status;
    HandleFacts facts;
    status.result = native::query_facts(handle.get(), native::Facts::status, facts);
    status.is_directory = (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.size = status.is_directory ? 0 : facts.size;
    status.last_write = facts.last_write;
    return status;
}

Win32Result FolderAccess::remove_folder(HeldFolder &parent, std::wstring_view name,
                                        std::int64_t listed_id, bool clear_protection) {
    win::unique_handle handle;
    HandleFacts facts;
    if (Win32Result r =
            open_listed_folder(parent, name, listed_id, native::Rights::remove, handle, facts);
        !r.ok())
        return r;
    // A folder that still holds anything refuses the deletion.
    return delete_through(handle.get(), facts, clear_protection);
}

Win32Result FolderAccess::remove_link_if_target_empty(HeldFolder &parent,
                                                      std::wstring_view name,
                                                      std::int64_t listed_id) {
    win::unique_handle link;
    if (Win32Result r = native::open_relative(parent.handle.get(), name, native::Open::link,
                                              native::Rights::remove, link);
        !r.ok())
        return r;
    HandleFacts facts;
    if (Win32Result r = native::query_facts(link.get(), native::Facts::identity, facts); !r.ok())
        return r;
    if (classify_entry(facts.attributes, facts.reparse_tag) != EntryKind::junction ||
        !same_id(listed_id, facts.file_id))
        return Win32Result::entry_changed();
    // Deleting a junction removes the link whatever its target holds, so the
    // target is looked into first.
    win::unique_handle target;
    if (Win32Result r = native::open_relative(parent.handle.get(), name,
                                              native::Open::target_folder, native::Rights::read,
                                              target);
        !r.ok())
        return r;
    native::DirectoryReader reader(target.get());
    ListedEntry inside;
    Win32Result listing;
    if (reader.next(inside, listing))
        return Win32Result(ERROR_DIR_NOT_EMPTY);
    if (!listing.ok())
        return listing;
    return delete_through(link.get(), facts, false);
}

std::optional<std::wstring> FolderAccess::real_path(const HeldFolder &folder) {
    std::wstring path;
    if (!native::real_path(folder.handle.get(), path).ok())
        return std::nullopt;
    constexpr std::wstring_view UNC = L"\\\\?\\UNC\\";
    constexpr std::wstring_view LONG = L"\\\\?\\";
    if (path.compare(0, UNC.size(), UNC) == 0)
        return L"\\\\" + path.substr(UNC.size());
    if (path.compare(0, LONG.size(), LONG) == 0)
        return path.substr(LONG.size());
    return path;
}

} // namespace vek::utils::detail
