#include "vek/path_probe.hpp"

#include "vek/path_text.hpp"

namespace vek::utils {

FileStatus path_status(const std::filesystem::path &path) {
    return status_following_links(to_long_path(path.wstring()));
}

PathProbe probe_path(const std::filesystem::path &path, const PathStatusLookup &status) {
    if (path.empty())
        return {PathPresence::missing, 0};
    const FileStatus found = status(path);
    if (found.error == 0)
        return {PathPresence::exists, 0};
    if (is_not_found_error(found.error))
        return {PathPresence::missing, found.error};
    return {PathPresence::unknown, found.error};
}

} // namespace vek::utils
