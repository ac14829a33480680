// Names that differ only in their trailing dots and blanks. A system may
// report a path without them (Wine drops them from the names it gives for an
// open file), so such a report fits every path of the group: where another
// one exists, only the identity of what it holds can tell which was opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vek::utils::detail {

// The name without its trailing dots and blanks.
std::wstring_view trimmed_name(std::wstring_view name) noexcept;

// Whether two names are the same but for trailing dots and blanks; a name of
// dots and blanks only is alike to itself alone.
bool names_alike(std::wstring_view a, std::wstring_view b) noexcept;

// Whether `reported`, an object's full name as the system gives it (its volume
// included), is `folder` (the holding folder's full name, got the same way)
// followed by `entry`: name for name and letter for letter, but for trailing
// dots and blanks that a name may have lost. A name of dots and blanks only
// must be reported whole.
bool reported_alike(std::wstring_view folder, std::wstring_view entry,
                    std::wstring_view reported) noexcept;

// The names of one folder that have others alike but for their trailing dots
// and blanks, gathered from its listing.
class TwinNames {
public:
    void add(std::wstring_view name);
    // The listing is over: only the groups of two or more are kept.
    void close();
    // The other names alike to `name`; most often none.
    std::vector<std::wstring> others_of(std::wstring_view name) const;
    bool has_others(std::wstring_view name) const;

private:
    // Names with trailing dots or blanks by their trimmed form; a plain name
    // is its own trimmed form, so of those only the hashes are kept.
    std::unordered_map<std::wstring, std::vector<std::wstring>> marked_;
    std::unordered_set<std::size_t> plain_hashes_;
};

inline constexpr std::size_t MOST_TWIN_PATHS = 64;

// A folder's real path and the paths alike to it (each name of it, or of the
// folders above it, replaced by one alike but for trailing dots and blanks).
// With more of them than are worth trying, nothing below is told apart.
struct PathTwins {
    std::wstring real; // \\?\ form
    std::vector<std::wstring> others;
    bool too_many = false;
};

// `folder`'s twins with `name` (an entry of it, whose alike names are in
// `names`) appended.
PathTwins child_twins(const PathTwins &folder, const TwinNames &names, std::wstring_view name);

// `path` + "\" + `name`; a volume's root keeps its one separator.
std::wstring joined(std::wstring_view path, std::wstring_view name);

} // namespace vek::utils::detail
