#include "vek/deletion.hpp"

#include "folder_access.hpp"
#include "vek/file_status.hpp"
#include "vek/path_text.hpp"

#include <windows.h>

#include <string_view>
#include <vector>

namespace vek::utils {

namespace {

using detail::FolderAccess;
using detail::HeldFolder;
using native::ListedEntry;

// Where the volume part of a \\?\ path ends: after the drive (\\?\C:) or
// after server and share (\\?\UNC\server\share).
std::size_t volume_part(std::wstring_view path) {
    constexpr std::wstring_view UNC = L"\\\\?\\UNC\\";
    if (path.substr(0, UNC.size()) == UNC) {
        std::size_t end = path.find(L'\\', UNC.size());
        if (end != std::wstring_view::npos)
            end = path.find(L'\\', end + 1);
        return end == std::wstring_view::npos ? path.size() : end;
    }
    return std::min<std::size_t>(path.size(), 6);
}

// The folder holding the path's last component, and that component; the
// name is empty for the root of a volume.
struct Split {
    std::wstring parent;
    std::wstring name;
};

Split split_last(std::wstring_view path) {
    const std::size_t volume = volume_part(path);
    while (path.size() > volume && path.back() == L'\\')
        path.remove_suffix(1);
    const std::size_t last = path.rfind(L'\\');
    if (path.size() <= volume || last == std::wstring_view::npos || last < volume)
        return {std::wstring(path), {}};
    std::wstring parent(path.substr(0, last));
    if (parent.size() == volume)
        parent += L'\\'; // the volume's root keeps its separator
    return {std::move(parent), std::wstring(path.substr(last + 1))};
}

// Removes a folder with everything inside it, each entry checked on its
// handle: a link or junction inside is removed itself, never entered. Goes on
// past a failure and answers the first error.
DWORD remove_tree(FolderAccess &access, HeldFolder &parent, const ListedEntry &top) {
    struct Frame {
        HeldFolder folder;
        std::wstring name;
        std::int64_t file_id;
    };
    DWORD first_error = 0;
    auto note = [&first_error](DWORD error) {
        if (error != 0 && error != ERROR_FILE_NOT_FOUND && first_error == 0)
            first_error = error;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{{}, std::wstring(top.name), top.file_id});
    if (DWORD error = access.open_folder(parent, top.name, top.file_id, stack.back().folder)) {
        note(error);
        return first_error;
    }
    while (!stack.empty()) {
        ListedEntry entry;
        DWORD error = 0;
        if (access.next_entry(stack.back().folder, entry, error)) {
            const EntryKind kind = classify_entry(entry.attributes, entry.reparse_tag);
            if (kind == EntryKind::symbolic_link && entry.reparse_tag == 0)
                continue; // Wine's view of a Unix link: removing it removes its target
            if (kind == EntryKind::folder) {
                Frame child{{}, std::wstring(entry.name), entry.file_id};
                const DWORD open_error =
                    access.open_folder(stack.back().folder, entry.name, entry.file_id,
                                       child.folder);
                if (open_error == 0)
                    stack.push_back(std::move(child));
                else
                    note(open_error);
                continue;
            }
            note(access.delete_entry(stack.back().folder, entry, kind));
            continue;
        }
        note(error);
        Frame done = std::move(stack.back());
        stack.pop_back();
        done.folder = HeldFolder{}; // closed before it is removed
        note(access.remove_folder(stack.empty() ? parent : stack.back().folder, done.name,
                                  done.file_id, true));
    }
    return first_error;
}

DWORD delete_path(const std::wstring &long_path) {
    const Split split = split_last(long_path);
    if (split.name.empty())
        return ERROR_ACCESS_DENIED; // the root of a volume is never removed
    FolderAccess access;
    HeldFolder parent;
    if (DWORD error = access.open_path(split.parent, true, parent))
        return is_not_found_error(error) ? 0 : error;
    native::DirectoryReader reader(parent.handle.get(), split.name);
    ListedEntry entry;
    DWORD error = 0;
    if (!reader.next(entry, error))
        return error; // 0: the path does not exist
    switch (classify_entry(entry.attributes, entry.reparse_tag)) {
    case EntryKind::folder:
        return remove_tree(access, parent, entry);
    case EntryKind::symbolic_link:
        if (entry.reparse_tag == 0)
            return ERROR_REPARSE_TAG_INVALID; // Wine's view of a Unix link: left alone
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
    const DWORD error = delete_path(to_long_path(path.native()));
    if (error == 0)
        return true;
    error_text = detail::failure_text(error);
    if (reason != nullptr)
        *reason = skip_reason_for(error);
    return false;
}

} // namespace vek::utils
