#include "vek/path_text.hpp"

#include <windows.h>

namespace vek::utils {

namespace {

bool is_bare_drive(std::wstring_view path) {
    return path.size() == 2 && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

bool starts_with(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

void append_component(std::wstring &path, std::wstring_view component) {
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/' && !is_bare_drive(path))
        path += L'\\';
    path += component;
}

std::filesystem::path join_components(const std::filesystem::path &base,
                                      std::initializer_list<std::wstring_view> components) {
    std::wstring path = base.wstring();
    for (auto component : components)
        append_component(path, component);
    return std::filesystem::path(std::move(path));
}

std::wstring to_long_path(const std::wstring &path) {
    if (starts_with(path, L"\\\\?\\") || starts_with(path, L"\\\\.\\"))
        return path;
    std::wstring full;
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed != 0) {
        full.resize(needed);
        DWORD written = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
        if (written == 0 || written >= needed)
            full.clear();
        else
            full.resize(written);
    }
    if (full.empty()) {
        full = path;
        for (auto &c : full)
            if (c == L'/')
                c = L'\\';
    }
    if (starts_with(full, L"\\\\?\\") || starts_with(full, L"\\\\.\\"))
        return full;
    if (starts_with(full, L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace vek::utils
