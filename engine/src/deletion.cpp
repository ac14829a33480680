#include "vek/deletion.hpp"

#include "folder_access.hpp"
#include "vek/file_status.hpp"
#include "vek/path_text.hpp"

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

namespace vek::utils {

namespace {

using detail::FolderAccess;
using detail::HeldFolder;
using native::ListedEntry;

// Removes a folder with everything inside it, each entry checked on its
// handle: a link or junction inside is removed itself, never entered. Goes on
// past a failure and answers the first error.
Win32Result remove_tree(FolderAccess &access, HeldFolder &parent, const ListedEntry &top) {
    struct Frame {
        HeldFolder folder;
        std::wstring name;
        std::int64_t file_id;
    };
    Win32Result first_failure;
    auto note = [&first_failure](Win32Result result) {
        if (!result.ok() && !result.is(ERROR_FILE_NOT_FOUND) && first_failure.ok())
            first_failure = result;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{{}, std::wstring(top.name), top.file_id});
    if (Win32Result r = access.open_folder(parent, top.name, top.file_id, stack.back().folder);
        !r.ok()) {
        note(r);
        return first_failure;
    }
    while (!stack.empty()) {
        ListedEntry entry;
        Win32Result read;
        if (access.next_entry(stack.back().folder, entry, read)) {
            const EntryKind kind = classify_entry(entry.attributes, entry.reparse_tag);
            if (kind == EntryKind::symbolic_link && entry.reparse_tag == 0)
                continue; // Wine's view of a Unix link: removing it removes its target
            if (kind == EntryKind::folder) {
                Frame child{{}, std::wstring(entry.name), entry.file_id};
                const Win32Result opened = access.open_folder(stack.back().folder, entry.name,
                                                              entry.file_id, child.folder);
                if (opened.ok())
                    stack.push_back(std::move(child));
                else
                    note(opened);
                continue;
            }
            note(access.delete_entry(stack.back().folder, entry, kind));
            continue;
        }
        note(read);
        Frame done = std::move(stack.back());
        stack.pop_back();
        done.folder = HeldFolder{}; // closed before it is removed
        note(access.remove_folder(stack.empty() ? parent : stack.back().folder, done.name,
                                  done.file_id, true));
    }
    return first_failure;
}

Win32Result delete_path(const std::wstring &long_path) {
    const LongPathSplit split = split_long_path(long_path);
    if (split.name.empty())
        return Win32Result(ERROR_ACCESS_DENIED); // the root of a volume is never removed
    FolderAccess access;
    HeldFolder parent;
    if (Win32Result r = access.open_path(split.parent, true, parent); !r.ok())
        return is_not_found_error(r.code()) ? Win32Result() : r;
    // The name as written where a folder that tells letter case apart holds
    // it so, else the entry the system takes for it in another case.
    native::DirectoryReader reader(parent.handle.get(), split.name);
    ListedEntry listed;
    std::optional<ListedEntry> found;
    std::wstring found_name;
    Win32Result read;
    while (reader.next(listed, read)) {
        if (!found || listed.name == split.name) {
            found = listed;
            found_name = listed.name;
        }
        if (listed.name == split.name)
            break;
    }
    if (!found)
        return read; // ok: the path does not exist
    ListedEntry entry = *found;
    entry.name = found_name;
    switch (classify_entry(entry.attributes, entry.reparse_tag)) {
    case EntryKind::folder:
        return remove_tree(access, parent, entry);
    case EntryKind::symbolic_link:
        if (entry.reparse_tag == 0)
            return Win32Result(ERROR_REPARSE_TAG_INVALID); // Wine's view of a Unix link: left alone
        return access.delete_entry(parent, entry, EntryKind::symbolic_link);
    case EntryKind::junction:
        return access.delete_entry(parent, entry, EntryKind::junction);
    case EntryKind::file:
        break;
    }
    return access.delete_entry(parent, entry, EntryKind::file);
}

} // namespace

SkipReason skip_reason_for(unsigned long error_code) noexcept {
    switch (error_code) {
    case ERROR_SHARING_VIOLATION: // 32
    case ERROR_LOCK_VIOLATION:    // 33
        return SkipReason::in_use;
    case ERROR_ACCESS_DENIED: // 5
        return SkipReason::access_denied;
    default:
        return SkipReason::other;
    }
}

bool try_delete(const std::filesystem::path &path, std::string &error_text, SkipReason *reason) {
    if (reason != nullptr)
        *reason = SkipReason::none;
    const Win32Result deleted = delete_path(to_long_path(path.native()));
    if (deleted.ok())
        return true;
    error_text = deleted.text();
    if (reason != nullptr)
        *reason = skip_reason_for(deleted.code());
    return false;
}

} // namespace vek::utils
