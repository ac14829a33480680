/*
 * Compares names that may differ in trailing dots and blanks, and builds the other paths that such
 * names allow. A TwinNames takes the names of a folder through add, and close must follow before
 * others_of or has_others is asked, since until then plain names are held only as hashes.
 * child_twins combines those answers with the folder's own alternatives, so the set is carried
 * down one level at a time.
 */
#include "path_twins.hpp"

#include <algorithm>
#include <functional>

namespace vek::utils::detail {

namespace {

bool is_trailing(wchar_t c) noexcept {
    return c == L'.' || c == L' ';
}

// Takes the first component off the front of `text`: "C:\a" gives "C:" and leaves "a". The min
// turns the npos of a last component into the full length.
std::wstring_view next_name(std::wstring_view &text) noexcept {
    const std::size_t end = std::min(text.find(L'\\'), text.size());
    const std::wstring_view name = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return name;
}

} // namespace

std::wstring_view trimmed_name(std::wstring_view name) noexcept {
    while (!name.empty() && is_trailing(name.back()))
        name.remove_suffix(1);
    return name;
}

bool names_alike(std::wstring_view a, std::wstring_view b) noexcept {
    if (a == b)
        return true;
    const std::wstring_view trimmed = trimmed_name(a);
    return !trimmed.empty() && trimmed == trimmed_name(b);
}

bool reported_alike(std::wstring_view folder, std::wstring_view entry,
                    std::wstring_view reported) noexcept {
    if (folder.empty() || entry.empty())
        return false;
    if (folder.back() == L'\\')
        folder.remove_suffix(1); // a volume's root
    std::wstring_view rest = reported;
    // One component is taken from both sides per round, so `reported` must match the whole folder
    // before the entry is looked at.
    while (!folder.empty()) {
        if (rest.empty() || !names_alike(next_name(folder), next_name(rest)))
            return false;
    }
    // What remains must be a single name: nothing left means the folder itself was reported, a
    // backslash means something deeper.
    return !rest.empty() && rest.find(L'\\') == std::wstring_view::npos && names_alike(entry, rest);
}

void TwinNames::add(std::wstring_view name) {
    const std::wstring_view trimmed = trimmed_name(name);
    if (trimmed.size() == name.size())
        plain_hashes_.insert(std::hash<std::wstring_view>{}(name));
    else
        marked_[std::wstring(trimmed)].emplace_back(name);
}

// After adding "a", "a." and "b ", the group "a" gains its plain name and stays with two members,
// while the group "b" has only one and is dropped.
void TwinNames::close() {
    for (auto it = marked_.begin(); it != marked_.end();) {
        // A plain name of the same form is known by its hash alone: taken as
        // there, it only costs a look that finds nothing if it is not.
        if (!it->first.empty() &&
            plain_hashes_.count(std::hash<std::wstring_view>{}(it->first)) != 0)
            it->second.push_back(it->first);
        if (it->second.size() < 2)
            it = marked_.erase(it);
        else
            ++it;
    }
    plain_hashes_.clear();
}

std::vector<std::wstring> TwinNames::others_of(std::wstring_view name) const {
    std::vector<std::wstring> others;
    if (marked_.empty())
        return others;
    const auto group = marked_.find(std::wstring(trimmed_name(name)));
    if (group == marked_.end())
        return others;
    for (const std::wstring &member : group->second)
        if (member != name)
            others.push_back(member);
    return others;
}

bool TwinNames::has_others(std::wstring_view name) const {
    return !marked_.empty() && !others_of(name).empty();
}

std::wstring joined(std::wstring_view path, std::wstring_view name) {
    std::wstring out(path);
    if (out.empty() || out.back() != L'\\')
        out += L'\\';
    out += name;
    return out;
}

PathTwins child_twins(const PathTwins &folder, const TwinNames &names, std::wstring_view name) {
    PathTwins child;
    child.real = joined(folder.real, name);
    child.too_many = folder.too_many;
    const std::vector<std::wstring> alike = names.others_of(name);
    // Each folder path pairs with each alike name, less the real path itself: 2 other folders and
    // 1 alike name give 3 * 2 - 1 = 5.
    const std::size_t count = (folder.others.size() + 1) * (alike.size() + 1) - 1;
    if (child.too_many || count > MOST_TWIN_PATHS) {
        // The mark is copied from folder to child, so it holds for everything built below;
        // `others` stays empty rather than partly filled.
        child.too_many = true;
        return child;
    }
    for (const std::wstring &other : folder.others)
        child.others.push_back(joined(other, name));
    for (const std::wstring &twin : alike) {
        child.others.push_back(joined(folder.real, twin));
        for (const std::wstring &other : folder.others)
            child.others.push_back(joined(other, twin));
    }
    return child;
}

} // namespace vek::utils::detail
