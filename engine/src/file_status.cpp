/*
 * Classifies file system entries, reads the status a path has once links are followed, and tells
 * which error codes mean that nothing is there. The status query has two stages: attributes by
 * path first, then a handle to the target for a reparse point. A Windows failure at either stage
 * ends up in the status's result.
 */
#include "vek/file_status.hpp"

#include "vek/unique.hpp"

#include <windows.h>

namespace vek::utils {

EntryKind classify_entry(std::uint32_t attributes, std::uint32_t reparse_tag) noexcept {
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return directory ? EntryKind::folder : EntryKind::file;
    // No real reparse point has tag 0; Wine shows a Unix symbolic link so.
    if (reparse_tag == IO_REPARSE_TAG_SYMLINK || reparse_tag == 0)
        return EntryKind::symbolic_link;
    // A name surrogate tag marks an entry that stands for another object, so such tags count as
    // junctions even when the entry is not a folder.
    if (reparse_tag == IO_REPARSE_TAG_MOUNT_POINT || IsReparseTagNameSurrogate(reparse_tag))
        return EntryKind::junction;
    // Placeholders of cloud files, deduplicated files and the like hold their
    // own data: they are walked like what they look like.
    return directory ? EntryKind::folder : EntryKind::file;
}

namespace {

std::int64_t to_int64(FILETIME t) noexcept {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                     t.dwLowDateTime);
}

std::uint64_t to_size(DWORD high, DWORD low) noexcept {
    // The cast comes before the shift because a DWORD has only 32 bits: high 1 and low 5 give
    // 4294967301.
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

} // namespace

FileStatus status_following_links(const std::wstring &long_path) noexcept {
    FileStatus status;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(long_path.c_str(), GetFileExInfoStandard, &data)) {
        status.result = Win32Result::last_error();
        return status;
    }
    // Without a reparse point the attributes already describe the final object, so no handle is
    // opened.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        status.is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        status.size = status.is_directory ? 0 : to_size(data.nFileSizeHigh, data.nFileSizeLow);
        status.last_write = to_int64(data.ftLastWriteTime);
        return status;
    }
    // A reparse point: opening it follows the link to its target.
    win::unique_file target(CreateFileW(long_path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
    // A link whose target is gone fails here, not at the attribute query. The backup flag above is
    // what lets a folder be opened at all.
    if (!target) {
        status.result = Win32Result::last_error();
        return status;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(target.get(), &info)) {
        status.result = Win32Result::last_error();
        return status;
    }
    status.is_directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.size = status.is_directory ? 0 : to_size(info.nFileSizeHigh, info.nFileSizeLow);
    status.last_write = to_int64(info.ftLastWriteTime);
    return status;
}

bool is_not_found_error(unsigned long error_code) noexcept {
    // Other codes, such as access denied (5), answer false, so callers can report them.
    switch (error_code) {
    case ERROR_FILE_NOT_FOUND:    // 2
    case ERROR_PATH_NOT_FOUND:    // 3
    case ERROR_BAD_NETPATH:       // 53
    case ERROR_NETNAME_DELETED:   // 64
    case ERROR_INVALID_NAME:      // 123
    case ERROR_DIRECTORY:         // 267
        return true;
    default:
        return false;
    }
}

} // namespace vek::utils
