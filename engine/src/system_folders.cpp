#include "vek/system_folders.hpp"

#include "vek/path_text.hpp"
#include "vek/text.hpp"
#include "vek/unique.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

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

// The variable's value as it is set (wide, so no letter is lost or mapped
// onto a look-alike by a code page); nullopt when unset or empty.
std::optional<std::wstring> environment_text(const wchar_t *name) {
    std::wstring value(FIRST_BUFFER, L'\0');
    for (int attempt = 0; attempt < MOST_ATTEMPTS; ++attempt) {
        const DWORD size = static_cast<DWORD>(value.size());
        const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
        if (length == 0)
            return std::nullopt; // unset, or set to nothing
        if (length < size) {
            value.resize(length);
            return value;
        }
        if (length > LARGEST_BUFFER)
            return std::nullopt;
        value.assign(length, L'\0');
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> environment_folder(const wchar_t *name) {
    if (auto value = environment_text(name))
        return usable(std::filesystem::path(std::move(*value)));
    return std::nullopt;
}

// The folder's path as the file system resolves it (short names, links and
// letter case), or its lexical \\?\ form when it cannot be opened.
std::wstring resolved(const std::filesystem::path &folder) {
    const std::wstring long_path = to_long_path(folder.native());
    win::unique_file handle(CreateFileW(long_path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
    if (handle) {
        std::wstring final_path(LARGEST_BUFFER, L'\0');
        const DWORD length = GetFinalPathNameByHandleW(
            handle.get(), final_path.data(), static_cast<DWORD>(final_path.size()),
            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length != 0 && length < final_path.size()) {
            final_path.resize(length);
            return final_path;
        }
    }
    return long_path;
}

// The volume and file id of an existing folder, whatever path names it.
std::optional<std::pair<DWORD, std::uint64_t>> identity_of(const std::wstring &long_path) {
    win::unique_file handle(CreateFileW(long_path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.get(), &info))
        return std::nullopt;
    return std::pair<DWORD, std::uint64_t>(
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

[[noreturn]] void no_temporary_folder(const std::string &why, const std::filesystem::path &folder) {
    throw std::filesystem::filesystem_error(
        "temp_directory_path: " + why, folder,
        std::error_code(static_cast<int>(ERROR_PATH_NOT_FOUND), std::system_category()));
}

std::filesystem::path known_folder_or_environment(REFKNOWNFOLDERID id, const wchar_t *variable) {
    if (auto folder = known_folder(id))
        return *folder;
    if (auto folder = environment_folder(variable))
        return *folder;
    return {};
}

unsigned system_windows_directory(wchar_t *buffer, unsigned size) {
    return GetWindowsDirectoryW(buffer, size);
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
    return known_folder_or_environment(FOLDERID_LocalAppData, L"LOCALAPPDATA");
}

std::filesystem::path roaming_app_data_dir() {
    return known_folder_or_environment(FOLDERID_RoamingAppData, L"APPDATA");
}

std::filesystem::path program_data_dir() {
    std::filesystem::path folder = known_folder_or_environment(FOLDERID_ProgramData, L"ProgramData");
    if (folder.empty())
        return std::filesystem::path(L"C:/ProgramData");
    return folder;
}

std::filesystem::path user_profile_dir() {
    return known_folder_or_environment(FOLDERID_Profile, L"USERPROFILE");
}

namespace {

std::wstring_view without_separators(std::wstring_view text) {
    while (!text.empty() && text.back() == L'\\')
        text.remove_suffix(1);
    return text;
}

// Whether `inner` is `outer` or lies below it; names in either letter case.
bool same_or_below(std::wstring_view inner, std::wstring_view outer) {
    inner = without_separators(inner);
    outer = without_separators(outer);
    if (outer.empty() || inner.size() < outer.size())
        return false;
    return equal_ignoring_case(inner.substr(0, outer.size()), outer) &&
           (inner.size() == outer.size() || inner[outer.size()] == L'\\');
}

using Identity = std::pair<DWORD, std::uint64_t>;

// The identities of the folders one judgement asks for, each folder opened
// once: the limits share most of the folders above them.
class Identities {
public:
    std::optional<Identity> of(const std::wstring &folder) {
        auto found = known_.find(folder);
        if (found == known_.end())
            found = known_.emplace(folder, identity_of(folder)).first;
        return found->second;
    }
    // The folder's and those of the folders above it, nearest first.
    std::vector<Identity> up_from(std::wstring folder) {
        std::vector<Identity> chain;
        for (;;) {
            if (const auto identity = of(folder))
                chain.push_back(*identity);
            LongPathSplit up = split_long_path(folder);
            if (up.name.empty())
                return chain;
            folder = std::move(up.parent);
        }
    }

private:
    std::map<std::wstring, std::optional<Identity>> known_;
};

std::optional<std::filesystem::path> program_files(REFKNOWNFOLDERID id, const wchar_t *variable) {
    if (auto folder = known_folder(id))
        return folder;
    return environment_folder(variable);
}

std::optional<std::filesystem::path> system_folder() {
    if (auto text = read_system_buffer(GetSystemDirectoryW))
        return usable(std::filesystem::path(std::move(*text)));
    return std::nullopt;
}

} // namespace

TempFolderLimits temp_folder_limits() {
    TempFolderLimits limits;
    for (const std::filesystem::path &kept : {user_profile_dir(), windows_dir()})
        if (!kept.empty())
            limits.kept.push_back(resolved(kept));
    for (const auto &folder :
         {program_files(FOLDERID_ProgramFiles, L"ProgramFiles"),
          program_files(FOLDERID_ProgramFilesX86, L"ProgramFiles(x86)"), system_folder()})
        if (folder)
            limits.trees.push_back(resolved(*folder));
    const std::filesystem::path windows = windows_dir();
    limits.windows = resolved(windows);
    for (const wchar_t *temp : {L"Temp", L"SystemTemp"})
        limits.windows_temp.push_back(resolved(join_components(windows, {temp})));
    return limits;
}

bool is_refused_temp_folder(std::wstring_view folder, const TempFolderLimits &limits) {
    folder = without_separators(folder);
    // A drive or share root: nothing but the volume after the \\?\ prefix.
    constexpr std::wstring_view UNC = L"\\\\?\\UNC\\";
    constexpr std::wstring_view LONG = L"\\\\?\\";
    const std::size_t separators = static_cast<std::size_t>(
        std::count(folder.begin(), folder.end(), L'\\'));
    if (equal_ignoring_case(folder.substr(0, UNC.size()), UNC) ? separators <= 5 : separators <= 3)
        return true;
    if (!equal_ignoring_case(folder.substr(0, LONG.size()), LONG))
        return true; // not a form this test understands: refused
    for (const auto *list : {&limits.kept, &limits.trees})
        for (const std::wstring &kept : *list)
            if (same_or_below(kept, folder))
                return true;
    for (const std::wstring &tree : limits.trees)
        if (same_or_below(folder, tree))
            return true;
    if (same_or_below(folder, limits.windows))
        return std::none_of(limits.windows_temp.begin(), limits.windows_temp.end(),
                            [&](const std::wstring &temp) { return same_or_below(folder, temp); });
    return false;
}

bool is_refused_by_identity(const std::wstring &folder, const TempFolderLimits &limits) {
    Identities identities;
    if (!identities.of(folder))
        return false; // only what exists is told by identity
    const auto chain = identities.up_from(folder);
    if (split_long_path(folder).name.empty())
        return true;
    wchar_t volume[MAX_PATH + 1];
    if (GetVolumePathNameW(folder.c_str(), volume, MAX_PATH + 1) &&
        equal_ignoring_case(std::wstring_view(volume), folder + L"\\"))
        return true;
    // It holds a kept folder or a tree: it is among what lies above them.
    for (const auto *list : {&limits.kept, &limits.trees})
        for (const std::wstring &kept : *list) {
            const auto above = identities.up_from(kept);
            if (std::find(above.begin(), above.end(), chain.front()) != above.end())
                return true;
        }
    auto position = [&](const std::wstring &path) {
        const auto identity = identities.of(path);
        return identity ? std::find(chain.begin(), chain.end(), *identity) : chain.end();
    };
    for (const std::wstring &tree : limits.trees)
        if (position(tree) != chain.end())
            return true;
    // Inside the Windows folder, a Temp folder must come first on the way up.
    const auto windows = position(limits.windows);
    if (windows == chain.end())
        return false;
    return std::none_of(limits.windows_temp.begin(), limits.windows_temp.end(),
                        [&](const std::wstring &temp) { return position(temp) < windows; });
}

std::filesystem::path user_temp_dir() {
    // TMP, then TEMP, as the system's own lookup; but never the profile or the
    // Windows folder that it falls back to, nor a system folder, nor a folder
    // taken relative to the current one.
    for (const wchar_t *variable : {L"TMP", L"TEMP"}) {
        std::optional<std::filesystem::path> folder = environment_folder(variable);
        if (!folder)
            continue;
        std::wstring text = folder->native();
        if (text.back() != L'\\' && text.back() != L'/')
            text += L'\\';
        const TempFolderLimits limits = temp_folder_limits();
        const std::wstring candidate = resolved(text);
        if (is_refused_temp_folder(candidate, limits) || is_refused_by_identity(candidate, limits))
            no_temporary_folder("refusing a drive root, the profile, a system or program folder, "
                                "or a folder that holds one",
                                text);
        return std::filesystem::path(std::move(text));
    }
    no_temporary_folder("TMP and TEMP name no absolute folder", {});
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
