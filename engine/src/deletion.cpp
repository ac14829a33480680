#include "vek/deletion.hpp"

#include "deletion_internal.hpp"
#include "vek/error_text.hpp"
#include "vek/file_status.hpp"
#include "vek/path_text.hpp"
#include "vek/unique.hpp"

#include <windows.h>

#include <vector>

namespace vek::utils {

namespace detail {

namespace {
constexpr DWORD PROTECTION_BITS = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;
}

void clear_protection_bits(const std::wstring &long_path, DWORD attributes) noexcept {
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & PROTECTION_BITS) == 0)
        return;
    DWORD cleared = attributes & ~PROTECTION_BITS;
    SetFileAttributesW(long_path.c_str(), cleared == 0 ? FILE_ATTRIBUTE_NORMAL : cleared);
}

DWORD delete_listed_file(const std::wstring &long_path, DWORD attributes) noexcept {
    clear_protection_bits(long_path, attributes);
    if (DeleteFileW(long_path.c_str()))
        return 0;
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return 0;
    if (error == ERROR_ACCESS_DENIED && (attributes & PROTECTION_BITS) == 0) {
        // The bits may have been set since the listing.
        DWORD now = GetFileAttributesW(long_path.c_str());
        if (now != INVALID_FILE_ATTRIBUTES && (now & PROTECTION_BITS) != 0) {
            clear_protection_bits(long_path, now);
            if (DeleteFileW(long_path.c_str()))
                return 0;
            error = GetLastError();
        }
    }
    return error;
}

} // namespace detail

namespace {

bool is_link(DWORD attributes, DWORD tag) {
    auto kind = classify_entry(attributes, tag);
    return kind == EntryKind::symbolic_link || kind == EntryKind::junction;
}

// No real reparse point has tag 0, but Wine shows a Unix symbolic link so, and
// removing one there removes its target instead: such an entry is left alone.
bool is_untouchable_link(DWORD attributes, DWORD tag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && tag == 0;
}

DWORD reparse_tag_of(const std::wstring &long_path, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return 0;
    WIN32_FIND_DATAW data;
    win::unique_find find(FindFirstFileExW(long_path.c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, 0));
    return find ? data.dwReserved0 : 0;
}

// Removes one entry itself: a link or junction goes, its target stays.
DWORD remove_entry(const std::wstring &long_path, DWORD attributes) {
    BOOL ok = (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                  ? RemoveDirectoryW(long_path.c_str())
                  : DeleteFileW(long_path.c_str());
    if (ok)
        return 0;
    DWORD error = GetLastError();
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? 0 : error;
}

// Recursive removal of a folder tree on the same link-aware listing as the
// walk: a link or junction inside the tree is removed itself, never entered.
// Goes on past a failure and answers the first error.
DWORD remove_tree(const std::wstring &long_dir) {
    DWORD first_error = 0;
    {
        WIN32_FIND_DATAW data;
        win::unique_find find(FindFirstFileExW((long_dir + L"\\*").c_str(), FindExInfoBasic,
                                               &data, FindExSearchNameMatch, nullptr,
                                               FIND_FIRST_EX_LARGE_FETCH));
        if (!find) {
            DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                first_error = error;
        } else {
            do {
                std::wstring_view name = data.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                std::wstring child = long_dir + L"\\" + data.cFileName;
                DWORD attrs = data.dwFileAttributes;
                DWORD tag = (attrs & FILE_ATTRIBUTE_REPARSE_POINT) ? data.dwReserved0 : 0;
                DWORD error = 0;
                if (is_untouchable_link(attrs, tag))
                    continue; // the folder then stays, as not empty
                if ((attrs & FILE_ATTRIBUTE_DIRECTORY) && !is_link(attrs, tag)) {
                    error = remove_tree(child);
                } else {
                    detail::clear_protection_bits(child, attrs);
                    error = remove_entry(child, attrs);
                }
                if (error != 0 && first_error == 0)
                    first_error = error;
            } while (FindNextFileW(find.get(), &data));
            DWORD error = GetLastError();
            if (error != ERROR_NO_MORE_FILES && first_error == 0)
                first_error = error;
        }
    }
    DWORD attrs = GetFileAttributesW(long_dir.c_str());
    detail::clear_protection_bits(long_dir, attrs);
    DWORD error = remove_entry(long_dir, FILE_ATTRIBUTE_DIRECTORY);
    return first_error != 0 ? first_error : error;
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
    const std::wstring long_path = to_long_path(path.native());

    // A status that cannot be read for another reason than a missing path
    // does not count as a deletion: the removal below tells what happens.
    // A dangling link is there even though its target is not.
    if (is_not_found_error(status_following_links(long_path).error) &&
        GetFileAttributesW(long_path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;

    detail::clear_protection_bits(long_path, GetFileAttributesW(long_path.c_str()));

    DWORD error = 0;
    const FileStatus status = status_following_links(long_path);
    const DWORD own = GetFileAttributesW(long_path.c_str());
    const DWORD tag = own == INVALID_FILE_ATTRIBUTES ? 0 : reparse_tag_of(long_path, own);
    if (own != INVALID_FILE_ATTRIBUTES && is_untouchable_link(own, tag))
        error = ERROR_REPARSE_TAG_INVALID;
    else if (status.error == 0 && status.is_directory && own != INVALID_FILE_ATTRIBUTES &&
             !is_link(own, tag))
        error = remove_tree(long_path);
    else
        error = remove_entry(long_path, own);

    if (error == 0)
        return true;
    error_text = system_error_text(error);
    if (reason != nullptr)
        *reason = skip_reason_for(error);
    return false;
}

} // namespace vek::utils
