/*
 * Tests file names against lists of extensions or whole names, ignoring the case of ASCII letters
 * only. An empty list sets no condition and matches every name. The path versions look for an
 * empty list before they convert the name, so a name that has no UTF-8 form throws only when there
 * is something to compare it with.
 */
#include "vek/name_filters.hpp"

#include "vek/text.hpp"

#include <stdexcept>

namespace vek::utils {

namespace {

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i]))
            return false;
    return true;
}

bool any_equal(std::string_view text, const std::vector<std::string> &entries) {
    for (const auto &entry : entries)
        if (equal_ignoring_ascii_case(text, entry))
            return true;
    return false;
}

std::string file_name_utf8(const std::filesystem::path &path) {
    auto name = to_utf8_strict(path.filename().native());
    if (!name)
        throw std::range_error("file name is not representable as UTF-8: " +
                               to_utf8_lossy(path.native()));
    return *name;
}

} // namespace

std::string_view extension_of(std::string_view file_name) {
    // Drops a stream name after a colon: "a.tmp:x.bak" counts as ".tmp".
    file_name = file_name.substr(0, file_name.find(':'));
    if (file_name == "." || file_name == "..")
        return {};
    std::size_t dot = file_name.rfind('.');
    // A dot in first place starts the name and not an extension: ".bak" has none, "a.tar.bak"
    // gives ".bak" and "a." gives ".".
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return file_name.substr(dot);
}

bool name_matches_extension(std::string_view file_name, const std::vector<std::string> &extensions) {
    return extensions.empty() || any_equal(extension_of(file_name), extensions);
}

bool name_matches_file_name(std::string_view file_name, const std::vector<std::string> &file_names) {
    return file_names.empty() || any_equal(file_name, file_names);
}

bool matches_extension(const std::filesystem::path &path, const std::vector<std::string> &extensions) {
    return extensions.empty() || name_matches_extension(file_name_utf8(path), extensions);
}

bool matches_file_name(const std::filesystem::path &path, const std::vector<std::string> &file_names) {
    return file_names.empty() || name_matches_file_name(file_name_utf8(path), file_names);
}

} // namespace vek::utils
