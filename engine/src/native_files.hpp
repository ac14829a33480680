// The native file calls the walk is built on: opens relative to a held folder
// handle, listing from a handle, and the queries and changes made through
// the handles. Every call answers 0 or a Win32 error code.
#pragma once

#include "vek/unique.hpp"
#include "vek/win32_result.hpp"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vek::utils::native {

// One entry as the folder's listing gives it.
struct ListedEntry {
    std::wstring_view name; // valid until the next read of the listing
    std::uint32_t attributes = 0;
    std::uint32_t reparse_tag = 0; // only when FILE_ATTRIBUTE_REPARSE_POINT is set
    std::uint64_t size = 0;
    std::int64_t last_write = 0; // 100 ns units since 1601
    std::int64_t file_id = 0;    // 0: the file system gave none
};

// What an open handle says of the object it holds.
struct HandleFacts {
    std::uint32_t attributes = 0;
    std::uint32_t reparse_tag = 0;
    std::int64_t file_id = 0;
    std::uint64_t size = 0;
    std::int64_t last_write = 0;
    std::uint32_t links = 1; // the names the file has (hard links)
    std::wstring name; // the object's full name, its volume included, as the system reports it
};

enum class Open {
    folder,        // a directory, never through a reparse point
    file,          // not a directory, never through a reparse point
    link,          // whatever is there, never through a reparse point
    target,        // whatever a link leads to, for its status
    target_folder, // the directory a link leads to, for listing
};

// Rights asked for with the open.
enum class Rights { read, remove };

// `name` is one component, opened relative to the folder `parent` holds. A
// directory where a file was asked for, or the reverse, gives ERROR_DIRECTORY;
// a name that is there but leads nowhere (a link whose target is gone) gives
// ERROR_CANT_RESOLVE_FILENAME, never a "not found" that would read as gone.
// `parent` is a handle, not a folder of the caller's: its listing stays its own.
Win32Result open_relative(HANDLE parent, std::wstring_view name, Open kind, Rights rights,
                    win::unique_handle &out) noexcept;

// The folder `folder` holds, opened once more to list apart from its own listing.
Win32Result open_again(HANDLE folder, win::unique_handle &out) noexcept;

// A \\?\ path opened as a folder to list, without following a reparse point
// at its end unless `follow` is set.
Win32Result open_folder_path(const std::wstring &long_path, bool follow,
                       win::unique_handle &out) noexcept;

// Whatever a \\?\ path names, for its identity only, a reparse point at its
// end not followed.
Win32Result open_path(const std::wstring &long_path, win::unique_handle &out) noexcept;

enum class Facts {
    identity,          // attributes, reparse tag, file id
    identity_and_name, // the same, with links and the full name
    status,            // attributes, size, last write
};
Win32Result query_facts(HANDLE handle, Facts wanted, HandleFacts &out);

// The \\?\ path of the object the handle holds, in its long names and their
// case on disk, links resolved; by the volume's GUID where it has no drive.
Win32Result real_path(HANDLE handle, std::wstring &out);

Win32Result set_attributes(HANDLE handle, std::uint32_t attributes) noexcept;

// The object goes when the handle closes; with POSIX semantics where the
// system has them, its name goes at once.
Win32Result mark_for_deletion(HANDLE handle) noexcept;

inline constexpr std::uint32_t LISTING_BYTES = 64 * 1024;

// The entries of one open folder, read in batches of `bytes`, "." and ".."
// left out.
class DirectoryReader {
public:
    // `only` names one entry to look for instead of the whole listing; the
    // entries of that name in any letter case are given, as the system
    // matches a path.
    explicit DirectoryReader(HANDLE folder, std::wstring_view only = {},
                             std::uint32_t bytes = LISTING_BYTES);
    DirectoryReader(const DirectoryReader &) = delete;
    DirectoryReader &operator=(const DirectoryReader &) = delete;
    DirectoryReader(DirectoryReader &&) noexcept = default;
    DirectoryReader &operator=(DirectoryReader &&) noexcept = default;

    // True with the next entry in `out`; false at the end (`result` ok) or
    // when the listing fails.
    bool next(ListedEntry &out, Win32Result &result);

private:
    bool fill(Win32Result &result);

    HANDLE folder_;
    std::wstring only_;
    std::uint32_t bytes_;
    std::unique_ptr<std::uint64_t[]> buffer_; // 8-byte aligned, as the records are
    std::size_t offset_ = 0;
    bool have_batch_ = false;
    bool first_ = true;
    bool ended_ = false;
};

} // namespace vek::utils::native
