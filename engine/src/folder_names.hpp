// What telling an opened file from a link's target needs of the folder that
// holds it: the folder's full name as the system reports it, its real path
// with the paths alike to it, and its entries alike to others. Each is found
// when first asked for, at most once per held folder.
#pragma once

#include "native_files.hpp"
#include "path_twins.hpp"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vek::utils::detail {

class FolderNames {
public:
    // A folder opened by its path.
    FolderNames(HANDLE folder, std::int64_t file_id) : folder_(folder), file_id_(file_id) {}
    // The entry `name` of `parent`, opened relative to it.
    FolderNames(HANDLE folder, std::int64_t file_id, std::shared_ptr<FolderNames> parent,
                std::wstring_view name)
        : folder_(folder), file_id_(file_id), parent_(std::move(parent)), name_(name) {}

    // Whether the object opened as the listed `entry` of this folder is that
    // entry: its reported name must be this folder's followed by the entry's,
    // on the same volume, and where the system could report another path
    // alike (trailing dots and blanks dropped), none of those may hold it.
    // Nothing to go by (a name the system does not give) lets it pass.
    bool holds_as_listed(std::wstring_view entry, const native::HandleFacts &opened);

private:
    const std::wstring &reported();
    const PathTwins &twins();
    const TwinNames &entries();

    HANDLE folder_; // the held folder's, open for as long as it is held
    std::int64_t file_id_;
    std::shared_ptr<FolderNames> parent_;
    std::wstring name_;
    std::optional<std::wstring> reported_;
    std::optional<PathTwins> twins_;
    std::optional<TwinNames> entries_;
};

// The real path of a folder opened by its path, and the paths alike to it,
// found by listing each folder above it from its volume's root.
PathTwins resolve_twins(HANDLE folder, std::int64_t file_id);

} // namespace vek::utils::detail
