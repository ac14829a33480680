#include "vek/system_folders.hpp"

#include "vek/path_text.hpp"
#include "vek/text.hpp"
#include "vek/unique.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

namespace vek::utils {

namespace {

constexpr unsigned FIRST_BUFFER = MAX_PATH; // 260, as the system's own samples ask
constexpr unsigned LARGEST_BUFFER = 32768;  // the longest path Win32 takes
constexpr int MOST_ATTEMPTS = 4;            // the text may grow between two calls

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// A drive with its root (C:\) or a UNC or device path (\\server\share, \\?\).
bool is_absolute_text(std::wstring_view text) {
    if (text.size() >= 3 && text[1] == L':' && is_separator(text[2]))
        return (text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z');
    return text.size() >= 3 && is_separator(text[0]) && is_separator(text[1]) &&
           !is_separator(text[2]);
}

// A folder is only usable as an absolute path: anything else (C:dir, \dir,
// dir) would be taken relative to a current directory, which no module may
// ever clean.
std::optional<std::filesystem::path> usable(std::filesystem::path path) {
    if (!is_absolute_text(path.native()))
        return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
    win::unique_cotaskmem_string text;
    // The shell may hand out a string even on failure; the owner frees it.
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, text.put())) || !text)
        return std::nullopt;
    return usable(std::filesystem::path(text.get()));
}

// The variable's value in the ANSI code page, turned into a path by the same
// code page.
std::optional<std::filesystem::path> environment_folder(const char *name) {
    std::string value(FIRST_BUFFER, '\0');
    for (int attempt = 0; attempt < MOST_ATTEMPTS; ++attempt) {
        const DWORD size = static_cast<DWORD>(value.size());
        const DWORD length = GetEnvironmentVariableA(name, value.data(), size);
        if (length == 0)
            return std::nullopt; // unset, or set to nothing
        if (length < size) {
            value.resize(length);
            return usable(std::filesystem::path(from_ansi(value)));
        }
        if (length > LARGEST_BUFFER)
            return std::nullopt;
        value.assign(length, '\0');
    }
    return std::nullopt;
}

std::filesystem::path known_folder_or_environment(REFKNOWNFOLDERID id, const char *variable) {
    if (auto folder = known_folder(id))
        return *folder;
    if (auto folder = environment_folder(variable))
        return *folder;
    return {};
}

unsigned system_windows_directory(wchar_t *buffer, unsigned size) {
    return GetWindowsDirectoryW(buffer, size);
}

unsigned system_temp_path(wchar_t *buffer, unsigned size) {
    return GetTempPathW(size, buffer);
}

} // namespace

std::optional<std::wstring> read_system_buffer(const BufferQuery &query) {
    std::wstring buffer(FIRST_BUFFER, L'\0');
    for (int attempt = 0; attempt < MOST_ATTEMPTS; ++attempt) {
        const auto size = static_cast<unsigned>(buffer.size());
        const unsigned length = query(buffer.data(), size);
        if (length == 0)
            return std::nullopt;
        if (length < size) {
            buffer.resize(length);
            return buffer;
        }
        // Too small: the call filled nothing; ask again with what it needs
        // (and one more, in case it counted without the NUL).
        const unsigned needed = std::max(length, size) + 1;
        if (needed > LARGEST_BUFFER)
            return std::nullopt;
        buffer.assign(needed, L'\0');
    }
    return std::nullopt;
}

std::filesystem::path local_app_data_dir() {
    return known_folder_or_environment(FOLDERID_LocalAppData, "LOCALAPPDATA");
}

std::filesystem::path roaming_app_data_dir() {
    return known_folder_or_environment(FOLDERID_RoamingAppData, "APPDATA");
}

std::filesystem::path program_data_dir() {
    std::filesystem::path folder = known_folder_or_environment(FOLDERID_ProgramData, "ProgramData");
    if (folder.empty())
        return std::filesystem::path(L"C:/ProgramData");
    return folder;
}

std::filesystem::path user_profile_dir() {
    return known_folder_or_environment(FOLDERID_Profile, "USERPROFILE");
}

std::filesystem::path user_temp_dir() {
    if (auto text = read_system_buffer(system_temp_path))
        if (auto folder = usable(std::filesystem::path(std::move(*text))))
            return *folder;
    // Raises filesystem_error("temp_directory_path") unless it finds a folder.
    return std::filesystem::temp_directory_path();
}

std::filesystem::path windows_dir_from(const BufferQuery &windows_directory) {
    if (auto text = read_system_buffer(windows_directory))
        if (auto folder = usable(std::filesystem::path(std::move(*text))))
            return *folder;
    return std::filesystem::path(L"C:/Windows");
}

std::filesystem::path windows_temp_dir_from(const BufferQuery &windows_directory) {
    if (auto text = read_system_buffer(windows_directory))
        if (usable(std::filesystem::path(*text))) {
            append_component(*text, L"Temp");
            return std::filesystem::path(std::move(*text));
        }
    return std::filesystem::path(L"C:/Windows/Temp");
}

std::filesystem::path windows_dir() {
    return windows_dir_from(system_windows_directory);
}

std::filesystem::path windows_temp_dir() {
    return windows_temp_dir_from(system_windows_directory);
}

} // namespace vek::utils
