#include "vek/path_text.hpp"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace vek::utils {

namespace {

bool is_bare_drive(std::wstring_view path) {
    return path.size() == 2 && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

bool starts_with(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// C:\\... or \\\\server\\share...; backslashes only.
bool is_absolute(std::wstring_view text) {
    if (text.size() >= 3 && text[1] == L':' && text[2] == L'\\')
        return true;
    return text.size() >= 3 && text[0] == L'\\' && text[1] == L'\\' && text[2] != L'\\';
}

std::wstring full_path(const std::wstring &path) {
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return {};
    std::wstring full(needed, L'\0');
    DWORD written = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed)
        return {};
    full.resize(written);
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

// Drops empty and "." components and lets ".." take back the one before,
// never past the first `fixed` components (the drive, or server and share).
// Nothing else changes: names ending in dots or blanks stay as they are.
std::wstring lexically_resolved(std::wstring_view text, std::size_t fixed) {
    std::vector<std::wstring_view> parts;
    std::size_t kept = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(L'\\'), text.size());
        const std::wstring_view part = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (kept < fixed) {
            parts.push_back(part);
            ++kept;
        } else if (part == L"..") {
            if (parts.size() > fixed)
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
    }
    std::wstring out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0)
            out += L'\\';
        out += parts[i];
    }
    if (parts.size() <= fixed)
        out += L'\\'; // a drive or share root keeps its separator
    return out;
}

} // namespace

bool needs_separator(std::wstring_view path) noexcept {
    return !path.empty() && path.back() != L'\\' && path.back() != L'/' && !is_bare_drive(path);
}

void append_component(std::wstring &path, std::wstring_view component) {
    if (needs_separator(path))
        path += L'\\';
    path += component;
}

bool equal_ignoring_case(std::wstring_view a, std::wstring_view b) noexcept {
    if (a.size() != b.size() || a.size() > INT_MAX)
        return false;
    const int length = static_cast<int>(a.size());
    return CompareStringOrdinal(a.data(), length, b.data(), length, TRUE) == CSTR_EQUAL;
}

std::filesystem::path join_components(const std::filesystem::path &base,
                                      std::initializer_list<std::wstring_view> components) {
    std::wstring path = base.wstring();
    for (auto component : components)
        append_component(path, component);
    return std::filesystem::path(std::move(path));
}

std::wstring to_long_path(const std::wstring &path) {
    if (path.empty())
        return {}; // names nothing, never the current folder
    if (starts_with(path, L"\\\\?\\") || starts_with(path, L"\\\\.\\"))
        return path;
    std::wstring text = path;
    for (auto &c : text)
        if (c == L'/')
            c = L'\\';
    if (!is_absolute(text)) {
        // Only the anchor of a relative path (the current folder, the current
        // folder of a drive, or the current drive's root) is resolved by the
        // system; the components follow as they are written.
        std::size_t anchor = 0;
        if (text.size() >= 2 && text[1] == L':')
            anchor = 2;
        else if (!text.empty() && text[0] == L'\\')
            anchor = 1;
        std::wstring base = full_path(anchor == 0 ? std::wstring(L".") : text.substr(0, anchor));
        if (base.empty())
            return {};
        text = base + L"\\" + text.substr(anchor);
    }
    if (starts_with(text, L"\\\\"))
        return L"\\\\?\\UNC\\" + lexically_resolved(text.substr(2), 2);
    return L"\\\\?\\" + lexically_resolved(text, 1);
}

namespace {

// Where the volume part of a \\?\ path ends: after the drive (\\?\C:), the
// volume's GUID (\\?\Volume{...}) or server and share (\\?\UNC\server\share).
std::size_t volume_part(std::wstring_view path) {
    constexpr std::wstring_view UNC = L"\\\\?\\UNC\\";
    constexpr std::wstring_view LONG = L"\\\\?\\";
    std::size_t end = std::wstring_view::npos;
    if (path.substr(0, UNC.size()) == UNC) {
        end = path.find(L'\\', UNC.size());
        if (end != std::wstring_view::npos)
            end = path.find(L'\\', end + 1);
    } else if (path.substr(0, LONG.size()) == LONG) {
        end = path.find(L'\\', LONG.size());
    } else {
        return std::min<std::size_t>(path.size(), 6);
    }
    return end == std::wstring_view::npos ? path.size() : end;
}

} // namespace

LongPathSplit split_long_path(std::wstring_view path) {
    const std::size_t volume = volume_part(path);
    while (path.size() > volume && path.back() == L'\\')
        path.remove_suffix(1);
    const std::size_t last = path.rfind(L'\\');
    if (path.size() <= volume || last == std::wstring_view::npos || last < volume)
        return {std::wstring(path), {}};
    std::wstring parent(path.substr(0, last));
    if (parent.size() == volume)
        parent += L'\\'; // the volume's root keeps its separator
    return {std::move(parent), std::wstring(path.substr(last + 1))};
}

} // namespace vek::utils
