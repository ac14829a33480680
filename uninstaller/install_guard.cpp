/*
 * Judges whether a folder may be treated as an installation, in two halves: gather_folder_facts
 * asks the system and fills a FolderFacts, and judge_folder turns those facts into a verdict
 * without looking at the disk. Folders are compared as text, so they pass through
 * comparable_folder first and are kept both as named and, where folder_final_path can open them,
 * as resolved. Lookups that find nothing answer with an empty string, which add_forms drops.
 */
#include "install_guard.hpp"

#include "program_files.hpp"
#include "win_handles.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <array>

namespace vek::uninstall {

namespace {

// The folders an installation never is and never holds, whatever else the
// system names as known folders. Those inside another one (the public
// desktop in the profiles folder, System32 in the Windows folder) are named
// too: the uninstaller could be copied into them.
const std::array<const KNOWNFOLDERID *, 13> PROTECTED_KNOWN_FOLDERS{
    &FOLDERID_Profile,
    &FOLDERID_Desktop,
    &FOLDERID_PublicDesktop,
    &FOLDERID_Documents,
    &FOLDERID_PublicDocuments,
    &FOLDERID_Downloads,
    &FOLDERID_Windows,
    &FOLDERID_System,
    &FOLDERID_ProgramFiles,
    &FOLDERID_ProgramFilesX86,
    &FOLDERID_ProgramFilesCommon,
    &FOLDERID_ProgramFilesCommonX86,
    &FOLDERID_ProgramData,
};

// The cleaners among the installed programs: beside them the uninstaller is
// an installation's.
constexpr std::array<const wchar_t *, 2> CLEANER_PROGRAMS{PROGRAM_FILES[0], PROGRAM_FILES[1]};

std::wstring known_folder(const KNOWNFOLDERID &id) {
    unique_task_string path;
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, path.put())) || !path)
        return {};
    return path.get();
}

// Every known folder the system has a path for (Music, Favorites, Saved
// Games, the per-user Programs folder...): often empty, and the folder step
// would then take it.
std::vector<std::wstring> all_known_folders() {
    const com_apartment apartment;
    unique_com<IKnownFolderManager> manager;
    if (FAILED(CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IKnownFolderManager, reinterpret_cast<void **>(manager.put()))))
        return {};
    unique_task_memory<KNOWNFOLDERID> ids;
    UINT count = 0;
    if (FAILED(manager.get()->GetFolderIds(ids.put(), &count)))
        return {};
    std::vector<std::wstring> folders;
    for (UINT i = 0; i < count; ++i)
        if (std::wstring folder = known_folder(ids.get()[i]); !folder.empty())
            folders.push_back(std::move(folder));
    return folders;
}

std::wstring temp_folder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // On success the length leaves out the terminator; for a buffer that is too small it is the
    // size needed. A result above MAX_PATH therefore means that no path was written.
    return length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring windows_temp_folder() {
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) + L"\\Temp"
                                           : std::wstring();
}

// The folder as named, and as the system resolves it when another drive
// letter or a link led to it.
void add_forms(std::vector<std::wstring> &forms, const std::wstring &folder) {
    if (folder.empty())
        return;
    forms.push_back(comparable_folder(folder));
    DWORD error = ERROR_SUCCESS;
    // A folder that cannot be opened keeps its named form alone, so the error is dropped here.
    if (const std::wstring resolved = folder_final_path(folder, error); !resolved.empty())
        forms.push_back(comparable_folder(resolved));
}

bool is_file(const std::wstring &path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool same_path(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool has_name_ending_in_blank_or_dot(std::wstring_view path) {
    const std::wstring folder = comparable_folder(path);
    std::size_t start = 0;
    // In `C:\Apps \VEK` the second name runs from 3 to 8 and folder[7] is a blank, so the answer
    // is true. Empty names, as in the leading `\\` of a share, are skipped by `end > start`.
    while (start <= folder.size()) {
        const std::size_t end = std::min(folder.find(L'\\', start), folder.size());
        if (end > start && (folder[end - 1] == L' ' || folder[end - 1] == L'.'))
            return true;
        start = end + 1;
    }
    return false;
}

std::wstring comparable_folder(std::wstring_view path) {
    std::wstring folder(path);
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    // The longer prefix has to be tested first, as it also starts with `\\?\`. Erasing six
    // characters at 2 turns `\\?\UNC\server\share` into `\\server\share`.
    if (folder.starts_with(L"\\\\?\\UNC\\"))
        folder.erase(2, 6);
    else if (folder.starts_with(L"\\\\?\\"))
        folder.erase(0, 4);
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

bool names_a_root(std::wstring_view folder) {
    if (folder.starts_with(L"\\\\")) {
        // \\server or \\server\share
        return std::count(folder.begin() + 2, folder.end(), L'\\') <= 1;
    }
    // `C:\` arrives here as `C:`, without its separator, so it counts as a root, while `C:\VEK`
    // does not.
    return folder.find(L'\\') == std::wstring_view::npos;
}

bool is_same_or_inside(std::wstring_view inner, std::wstring_view outer) {
    if (outer.empty() || inner.size() < outer.size())
        return false;
    if (!same_path(inner.substr(0, outer.size()), outer))
        return false;
    // The character after the prefix decides: `C:\VEK2` starts with `C:\VEK` but goes on with `2`,
    // so it is a neighbour and not inside.
    return inner.size() == outer.size() || inner[outer.size()] == L'\\';
}

// The first rule that applies gives the verdict. The length rule accepts up to 239 characters:
// with a separator and the 19 letters of the longest program name that makes 259, which leaves
// room for the terminator in MAX_PATH (260).
FolderVerdict judge_folder(const FolderFacts &facts) {
    const auto &forms = facts.install_forms;
    if (facts.install_dir.empty() || facts.cut_short || forms.empty())
        return FolderVerdict::unknown_folder;
    if (facts.install_dir.find_first_of(L"%!") != std::wstring::npos)
        return FolderVerdict::expanding_character;
    if (has_name_ending_in_blank_or_dot(facts.install_dir))
        return FolderVerdict::trailing_blank_or_dot;
    // The deferred command's `del` and `rmdir` take no longer path.
    if (comparable_folder(facts.install_dir).size() + 1 + LONGEST_PROGRAM_NAME >= MAX_PATH)
        return FolderVerdict::too_long_for_command;
    if (std::any_of(forms.begin(), forms.end(), names_a_root))
        return FolderVerdict::drive_root;
    // Checked in one direction: a form that equals or contains a protected folder is refused, one
    // that merely lies inside it is not. `C:\Users` holds the profile and is refused, `C:\Program
    // Files\VEK` passes.
    for (const std::wstring &own : facts.protected_forms)
        for (const std::wstring &form : forms)
            if (is_same_or_inside(own, form))
                return FolderVerdict::own_folder;
    // This has to stay behind the refusals, because no_programs still lets the folder step delete;
    // tested earlier, it would answer for a system folder too.
    if (!facts.holds_programs)
        return FolderVerdict::no_programs;
    return FolderVerdict::installation;
}

FolderFacts gather_folder_facts(const std::wstring &install_dir, bool cut_short) {
    FolderFacts facts;
    facts.install_dir = install_dir;
    facts.cut_short = cut_short;
    if (install_dir.empty())
        return facts;
    add_forms(facts.install_forms, install_dir);
    for (const KNOWNFOLDERID *id : PROTECTED_KNOWN_FOLDERS)
        add_forms(facts.protected_forms, known_folder(*id));
    // Repeats of the fixed list are harmless, and that list still stands when the enumeration
    // fails.
    for (const std::wstring &folder : all_known_folders())
        add_forms(facts.protected_forms, folder);
    add_forms(facts.protected_forms, temp_folder());
    add_forms(facts.protected_forms, windows_temp_folder());
    facts.holds_programs =
        std::any_of(CLEANER_PROGRAMS.begin(), CLEANER_PROGRAMS.end(),
                    [&](const wchar_t *name) { return is_file(install_dir + L"\\" + name); });
    return facts;
}

} // namespace vek::uninstall
