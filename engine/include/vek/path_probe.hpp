// Whether a path names an existing entry, with an undeterminable answer kept
// apart from a missing one.
#pragma once

#include "vek/file_status.hpp"

#include <filesystem>
#include <functional>

namespace vek::utils {

// Status with links followed, of an ordinary (absolute or relative) path.
FileStatus path_status(const std::filesystem::path &path);

using PathStatusLookup = std::function<FileStatus(const std::filesystem::path &)>;

enum class PathPresence { exists, missing, unknown };

struct PathProbe {
    PathPresence presence = PathPresence::missing;
    unsigned long error = 0; // the status error when `presence` is unknown
};

// Any kind of entry counts as existing. An empty path is missing: it must
// never stand for the current folder.
PathProbe probe_path(const std::filesystem::path &path,
                     const PathStatusLookup &status = path_status);

} // namespace vek::utils
