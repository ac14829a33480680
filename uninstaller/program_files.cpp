/*
 * Deletes program files and single entries of a folder through handles that are opened without
 * following a link and checked before anything is changed. remove_program_files resolves the
 * folder once, settles each program through settle_program_file, and then lists the folder to see
 * what else it holds. The running program is checked but left pending for the deferred command,
 * which deletes by a wildcard pattern, so the listing must also show that no other entry fits that
 * pattern. delete_plain_file and remove_plain_folder apply the same kind of check to one entry.
 */
#include "program_files.hpp"

#include "install_guard.hpp"
#include "win_handles.hpp"

#include <algorithm>

namespace vek::uninstall {

namespace {

// Sharing everything keeps an open from being refused because of the read, write or delete access
// that other handles already have.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Bits that stop a deletion: DeleteFile refuses a read-only file, and the
// command interpreter's `del` passes over hidden and system files.
constexpr DWORD BLOCKING_BITS_NOW = FILE_ATTRIBUTE_READONLY;
constexpr DWORD BLOCKING_BITS_DEFERRED =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

std::wstring final_path(HANDLE handle) {
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // A length equal to or above the buffer size is the size needed, not a path. A good answer
    // carries the `\\?\` prefix, which comparable_folder takes off before any comparison.
    if (length == 0 || length >= buffer.size())
        return {};
    buffer.resize(length);
    return buffer;
}

bool set_attributes(HANDLE file, DWORD attributes) {
    FILE_BASIC_INFO basic{}; // zero times: left as they are
    // Zero attributes would mean "leave unchanged" to the call, so a file whose last bit was just
    // cleared gets FILE_ATTRIBUTE_NORMAL. A file that is read-only and nothing else comes here
    // with 0.
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != FALSE;
}

// One handle serves both the check and the change, so the entry that was checked is the one
// altered or deleted, even if its name passes to another file in between. The open flags take a
// link itself instead of its target, and let a folder be opened too, so that it is recognised by
// its attributes.
class ProgramFileHandle {
public:
    ProgramFileHandle(const std::wstring &path, DWORD access)
        : handle_(CreateFileW(path.c_str(), access, SHARE_ALL, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr)),
          open_error_(handle_ ? ERROR_SUCCESS : GetLastError()) {}

    [[nodiscard]] DWORD open_error() const { return open_error_; }
    [[nodiscard]] HANDLE get() const { return handle_.get(); }

    // Attributes, tag and final path; false with the error when unreadable.
    [[nodiscard]] bool read(OpenedEntry &entry, DWORD &error) const {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!GetFileInformationByHandleEx(handle_.get(), FileAttributeTagInfo, &tag, sizeof tag)) {
            error = GetLastError();
            return false;
        }
        entry.attributes = tag.FileAttributes;
        entry.reparse_tag = tag.ReparseTag;
        entry.final_path = final_path(handle_.get());
        if (entry.final_path.empty()) {
            error = GetLastError();
            return false;
        }
        return true;
    }

private:
    // Has to stay declared before open_error_: members are initialised in this order, and that
    // initialiser tests the handle and reads the error CreateFileW left.
    unique_file_handle handle_;
    DWORD open_error_;
};

// Opens the program file without following a link and checks it; a file
// that passes has the `blocking` bits cleared. Answers the state it left.
// `delete_now` then deletes it through the same handle.
ProgramFile settle_program_file(const std::wstring &path, const std::wstring &folder_final,
                                const wchar_t *name, bool delete_now) {
    ProgramFile program{path};
    // Attribute access is enough to check the file and clear its bits; DELETE is asked for only
    // when the file goes now.
    const DWORD access = FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | (delete_now ? DELETE : 0);
    const ProgramFileHandle file(path, access);
    if (const DWORD error = file.open_error(); error != ERROR_SUCCESS) {
        program.state = is_not_found(error) ? ProgramState::absent : ProgramState::failed;
        program.error = error;
        return program;
    }
    OpenedEntry entry;
    if (!file.read(entry, program.error)) {
        program.state = ProgramState::failed;
        return program;
    }
    // Comes before the first change, so an entry that fails the check keeps its attributes.
    if (!is_plain_file_in(entry, folder_final, name)) {
        program.state = ProgramState::not_a_plain_file;
        return program;
    }
    const DWORD blocking = delete_now ? BLOCKING_BITS_NOW : BLOCKING_BITS_DEFERRED;
    if ((entry.attributes & blocking) &&
        !set_attributes(file.get(), entry.attributes & ~blocking)) {
        program.state = ProgramState::failed;
        program.error = GetLastError();
        return program;
    }
    // The pending file leaves here with its blocking bits cleared and still in place.
    // remove_program_files may yet turn it into `failed` after the listing.
    if (!delete_now) {
        program.state = ProgramState::removal_pending;
        return program;
    }
    // This only marks the file; it goes once the handles to it are closed, this one when the
    // function returns. A file that another program holds open may still be listed afterwards and
    // then keeps the folder.
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
        program.state = ProgramState::failed;
        // Read before the attributes are restored, as that call could overwrite the error.
        // Restoring them puts the read-only bit back on a file that stays.
        program.error = GetLastError();
        if (entry.attributes & blocking)
            set_attributes(file.get(), entry.attributes);
        return program;
    }
    program.state = ProgramState::removed;
    return program;
}

// The names in the folder, . and .. aside, or the error that stopped the listing.
struct FolderListing {
    std::vector<std::wstring> names;
    DWORD error = ERROR_SUCCESS;
};

FolderListing list_folder(const std::wstring &folder) {
    FolderListing listing;
    WIN32_FIND_DATAW found;
    const unique_find_handle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic,
                                                   &found, FindExSearchNameMatch, nullptr, 0));
    if (!find) {
        listing.error = GetLastError();
        return listing;
    }
    // FindFirstFileExW has already filled in the first entry, so the body runs before the next one
    // is fetched.
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            listing.names.emplace_back(name);
    } while (FindNextFileW(find.get(), &found));
    // FindNextFileW also answers false at the normal end, and the error alone tells that from a
    // broken listing. Names collected so far stay in the list, so callers test the error first.
    if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES)
        listing.error = error;
    return listing;
}

bool holds_entries_besides(const FolderListing &listing,
                           const std::vector<std::wstring> &accounted) {
    if (listing.error != ERROR_SUCCESS)
        return true; // unknown: the folder is not removed
    return std::any_of(listing.names.begin(), listing.names.end(), [&](const std::wstring &name) {
        return std::none_of(accounted.begin(), accounted.end(),
                            [&](const std::wstring &known) { return same_path(known, name); });
    });
}

// The deferred command may delete `name` by its pattern only when the folder
// holds no other entry that the pattern takes.
DWORD check_deferred_pattern(const FolderListing &listing, std::wstring_view name) {
    if (listing.error != ERROR_SUCCESS)
        return listing.error;
    // The program fits its own pattern and is left out. For `vek-uninstall.exe` the pattern is
    // `vek-uninstall.ex?`, so a neighbour named `vek-uninstall.ex` or `vek-uninstall.exx` would be
    // deleted with it and gives ERROR_FILE_EXISTS.
    const bool shared =
        std::any_of(listing.names.begin(), listing.names.end(), [&](const std::wstring &entry) {
            return !same_path(entry, name) && matches_deferred_pattern(entry, name);
        });
    return shared ? ERROR_FILE_EXISTS : ERROR_SUCCESS;
}

// Not a name surrogate, and opened at the path of `name` in the folder.
bool is_entry_itself(const OpenedEntry &entry, std::wstring_view folder_final_path,
                     std::wstring_view name) {
    // Wine shows its links with tag 0; other tags (deduplicated or cloud
    // files) are the file itself.
    if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        (entry.reparse_tag == 0 || IsReparseTagNameSurrogate(entry.reparse_tag)))
        return false;
    const std::wstring folder = comparable_folder(folder_final_path);
    if (folder.empty())
        return false;
    // Catches links that the attributes do not show: an entry asked for in `C:\VEK` but opened at
    // `D:\Other\vek-cleaner.exe` has a different final path and is refused.
    return same_path(comparable_folder(entry.final_path), folder + L"\\" + std::wstring(name));
}

} // namespace

std::wstring folder_final_path(const std::wstring &folder, DWORD &error) {
    // Unlike the program files, the folder is opened with links followed, so that its final path
    // is the one its entries report as well. `error` is written only on failure.
    const unique_file_handle handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL,
                                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                                nullptr));
    if (!handle) {
        error = GetLastError();
        return {};
    }
    std::wstring path = final_path(handle.get());
    if (path.empty())
        error = GetLastError();
    return path;
}

bool is_not_found(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A pending program does not count as left, because the deferred command deletes it;
// removes_folder relies on that.
bool FolderRemoval::programs_left() const {
    return std::any_of(programs.begin(), programs.end(), [](const ProgramFile &program) {
        return program.state == ProgramState::failed ||
               program.state == ProgramState::not_a_plain_file;
    });
}

std::wstring deferred_pattern(std::wstring_view name) {
    std::wstring pattern(name);
    if (!pattern.empty())
        pattern.back() = L'?';
    return pattern;
}

bool matches_deferred_pattern(std::wstring_view entry, std::wstring_view name) {
    if (name.empty())
        return false;
    // For `vek-uninstall.exe`, 17 letters long, the stem has 16. Entries of 16 or 17 letters that
    // begin with the stem match, while `vek-uninstall.exe.bak` with 21 does not.
    const std::wstring_view stem = name.substr(0, name.size() - 1);
    // A `?` at the end of a name also matches no letter at all.
    return (entry.size() == stem.size() || entry.size() == name.size()) &&
           same_path(entry.substr(0, stem.size()), stem);
}

bool is_plain_file_in(const OpenedEntry &entry, std::wstring_view folder_final_path,
                      std::wstring_view name) {
    return !(entry.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) &&
           is_entry_itself(entry, folder_final_path, name);
}

bool is_plain_folder_in(const OpenedEntry &entry, std::wstring_view folder_final_path,
                        std::wstring_view name) {
    return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(entry.attributes & FILE_ATTRIBUTE_DEVICE) &&
           is_entry_itself(entry, folder_final_path, name);
}

ProgramFile delete_plain_file(const std::wstring &folder, const wchar_t *name) {
    const std::wstring path = folder + L"\\" + name;
    DWORD error = ERROR_SUCCESS;
    const std::wstring folder_final = folder_final_path(folder, error);
    if (folder_final.empty())
        return {path, is_not_found(error) ? ProgramState::absent : ProgramState::failed, error};
    // With `true` the file is deleted at once, so this path never answers removal_pending.
    return settle_program_file(path, folder_final, name, true);
}

ProgramFile remove_plain_folder(const std::wstring &parent, const wchar_t *name) {
    // Starts as `failed`, so the early returns that keep this state need only fill in the error.
    ProgramFile folder{parent + L"\\" + name, ProgramState::failed};
    const std::wstring parent_final = folder_final_path(parent, folder.error);
    if (parent_final.empty()) {
        folder.state = is_not_found(folder.error) ? ProgramState::absent : ProgramState::failed;
        return folder;
    }
    const ProgramFileHandle handle(folder.path, DELETE | FILE_READ_ATTRIBUTES);
    if (const DWORD error = handle.open_error(); error != ERROR_SUCCESS) {
        folder.state = is_not_found(error) ? ProgramState::absent : ProgramState::failed;
        folder.error = error;
        return folder;
    }
    OpenedEntry entry;
    if (!handle.read(entry, folder.error))
        return folder;
    if (!is_plain_folder_in(entry, parent_final, name)) {
        // The state is shared with the files; here it means that the entry is not a plain folder
        // of the parent.
        folder.state = ProgramState::not_a_plain_file;
        return folder;
    }
    // A folder that is not empty refuses the disposition.
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!SetFileInformationByHandle(handle.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
        folder.error = GetLastError();
        return folder;
    }
    folder.state = ProgramState::removed;
    return folder;
}

FolderRemoval remove_program_files(const std::wstring &folder, const std::wstring &own_file_name) {
    FolderRemoval removal;
    removal.run = true;
    DWORD folder_error = ERROR_SUCCESS;
    const std::wstring folder_final = folder_final_path(folder, folder_error);
    std::vector<std::wstring> accounted;
    for (const wchar_t *name : PROGRAM_FILES) {
        const std::wstring path = folder + L"\\" + name;
        // If own_file_name is none of the three names, each program is deleted at once and
        // pending_file stays empty.
        const bool running = same_path(name, own_file_name);
        // Stands as it is when the folder could not be resolved: each program is then `failed`
        // with the folder's error, and none is opened.
        ProgramFile program{path, ProgramState::failed, folder_error};
        if (!folder_final.empty())
            program = settle_program_file(path, folder_final, name, !running);
        // Names that are expected to be still in the folder go into `accounted`. Removed and
        // absent ones do not, so one that shows up in the listing after all counts as another
        // entry.
        if (program.state == ProgramState::removal_pending) {
            removal.pending_file = path;
            accounted.push_back(name);
        } else if (program.state == ProgramState::failed ||
                   program.state == ProgramState::not_a_plain_file) {
            accounted.push_back(name);
        }
        removal.programs.push_back(std::move(program));
    }
    // Has to follow the deletions: listed earlier, the programs just removed would count as other
    // entries and the folder would be kept.
    const FolderListing listing = list_folder(folder);
    for (ProgramFile &program : removal.programs) {
        if (program.state != ProgramState::removal_pending)
            continue;
        // The path was built as folder, separator and name, so for `C:\VEK`, six characters, the
        // name starts at 7.
        const std::wstring_view name = std::wstring_view(program.path).substr(folder.size() + 1);
        if (const DWORD error = check_deferred_pattern(listing, name); error != ERROR_SUCCESS) {
            program.state = ProgramState::failed;
            program.error = error;
            // Without a pending file needs_deferred_command answers false, and the `failed` state
            // makes programs_left true, so the folder stays as well. The name remains in
            // `accounted`, which is right because the file is still there.
            removal.pending_file.clear();
        }
    }
    removal.holds_other_entries = holds_entries_besides(listing, accounted);
    return removal;
}

} // namespace vek::uninstall
