/*
 * Sorts a path into existing, missing or unknown by the outcome of a single status lookup, which
 * the caller passes in.
 */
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
    if (found.result.ok())
        return {PathPresence::exists, 0};
    if (is_not_found_error(found.result.code()))
        return {PathPresence::missing, found.result.code()};
    // Any other error proves neither presence nor absence, so its code goes back to the caller.
    return {PathPresence::unknown, found.result.code()};
}

} // namespace vek::utils
