/*
 * Creates, reads, ages and removes real files and folders for the tests through Win32 calls. Paths
 * pass through long_form before they reach the system, so long names and names ending in dots work
 * alike. A TempDir claims its folder through unique_child and hands it to remove_tree when it
 * dies. Set-up steps that fail throw through fail with the Win32 error number, while removal and
 * the existence queries stay silent.
 */
#include "temp_tree.hpp"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace vek::test {

namespace {

std::filesystem::path process_temp_dir() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    // On success n is the length without the terminator; when the buffer is too small it is the
    // size needed instead, and the buffer holds no usable path.
    if (n == 0 || n > MAX_PATH)
        throw std::runtime_error("GetTempPathW failed");
    return std::filesystem::path(std::wstring(buffer, n));
}

// Reads the thread's last error only here, so a Win32 call made between the failure and this one
// can change the number reported.
[[noreturn]] void fail(const char *what, const std::filesystem::path &path) {
    throw std::runtime_error(std::string(what) + " failed (" + std::to_string(GetLastError()) +
                             "): " + path.string());
}

// The process id keeps test programs that run side by side apart, the counter keeps calls within
// one program apart. CreateDirectoryW both checks and claims the name in one step: if process 42
// finds vek-test-42-0 left over from an earlier run, it goes on to vek-test-42-1.
std::filesystem::path unique_child(const std::filesystem::path &parent) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        auto candidate = parent / (L"vek-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(counter++));
        if (CreateDirectoryW(long_form(candidate).c_str(), nullptr))
            return candidate;
        // Only a taken name is worth another number; any other error, such as a missing parent,
        // would come back for each number and the loop would not end.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            fail("CreateDirectoryW", candidate);
    }
}

} // namespace

std::wstring long_form(const std::filesystem::path &path) {
    std::wstring text = path.wstring();
    // A path that has the prefix already comes back as it is, so applying long_form twice does no
    // harm; remove_tree relies on this when it passes prefixed children to itself.
    if (text.rfind(L"\\\\?\\", 0) == 0)
        return text;
    // Only a relative path goes through the system's resolution, which would
    // strip trailing dots and blanks from the last name.
    const bool absolute = (text.size() >= 3 && text[1] == L':') || text.rfind(L"\\\\", 0) == 0 ||
                          text.rfind(L"//", 0) == 0;
    if (!absolute)
        text = std::filesystem::absolute(path).wstring();
    for (auto &c : text)
        if (c == L'/')
            c = L'\\';
    // A network path needs the UNC form, with its own two leading backslashes dropped:
    // \\server\share becomes \\?\UNC\server\share.
    if (text.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + text.substr(2);
    return L"\\\\?\\" + text;
}

TempDir::TempDir() : path_(unique_child(process_temp_dir())) {}
TempDir::TempDir(const std::filesystem::path &parent) : path_(unique_child(parent)) {}
TempDir::~TempDir() {
    // An exception leaving a destructor would end the test program, so a failed clean-up is
    // swallowed.
    try {
        remove_tree(path_);
    } catch (...) {
    }
}

void make_dirs(const std::filesystem::path &path) {
    std::wstring full = long_form(path);
    // Create each missing level after the \\?\X:\ prefix.
    for (std::size_t pos = full.find(L'\\', 7); pos != std::wstring::npos;
         pos = full.find(L'\\', pos + 1)) {
        // The result is ignored because a level that exists already fails here too; a real problem
        // shows when the last level is made. In \\?\C:\a\b the name a starts at index 7, so the
        // loop makes \\?\C:\a and the call after it makes b.
        CreateDirectoryW(full.substr(0, pos).c_str(), nullptr);
    }
    if (!CreateDirectoryW(full.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        fail("CreateDirectoryW", path);
}

void write_text(const std::filesystem::path &path, std::string_view bytes) {
    const std::wstring target = long_form(path);
    auto create = [&] {
        return CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE h = create();
    // Parent folders are made only when the first attempt reports them missing, followed by a
    // single second attempt.
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) {
        make_dirs(path.parent_path());
        h = create();
    }
    if (h == INVALID_HANDLE_VALUE)
        fail("CreateFileW", path);
    DWORD written = 0;
    // With nothing to write, CREATE_ALWAYS has already left an empty file, so WriteFile is
    // skipped.
    BOOL ok = bytes.empty() ||
              WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    if (!ok)
        fail("WriteFile", path);
}

void write_file(const std::filesystem::path &path, std::uint64_t size) {
    // The whole content is built in memory first, so a large size costs as much memory as disk.
    write_text(path, std::string(static_cast<std::size_t>(size), 'x'));
}

std::string read_text(const std::filesystem::path &path) {
    HANDLE h = CreateFileW(long_form(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail("CreateFileW", path);
    std::string out;
    char buffer[65536];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, which is why got is tested as
    // well.
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        out.append(buffer, got);
    CloseHandle(h);
    return out;
}

void set_age(const std::filesystem::path &path, std::chrono::seconds age) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // FILETIME counts steps of 100 ns, so an age of 60 s takes off 600,000,000. A negative age
    // wraps in the cast to unsigned, and subtracting it then adds, which gives a time in the
    // future.
    t.QuadPart -= static_cast<ULONGLONG>(age.count() * 10000000LL);
    FILETIME when{t.LowPart, t.HighPart};
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, so folders can be aged
    // too. A link is followed, and its target gets the new time.
    HANDLE h = CreateFileW(long_form(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail("CreateFileW", path);
    BOOL ok = SetFileTime(h, nullptr, nullptr, &when);
    CloseHandle(h);
    if (!ok)
        fail("SetFileTime", path);
}

bool entry_exists(const std::filesystem::path &path) {
    return GetFileAttributesW(long_form(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool is_shown_as_link(const std::filesystem::path &path) {
    const DWORD attributes = GetFileAttributesW(long_form(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

FolderLink named_folder_link(const std::filesystem::path &trap, const std::wstring &user) {
    // Nothing is created here: the paths are only put together, and a link that does not exist
    // gives shown as false.
    FolderLink named{trap / (L"named-" + user), trap / (L"named-target-" + user), false};
    named.shown = is_shown_as_link(named.link);
    return named;
}

std::vector<std::wstring> list_names(const std::filesystem::path &folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((long_form(folder) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

HeldFile::HeldFile(const std::filesystem::path &path)
    : handle(CreateFileW(long_form(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (!handle)
        fail("CreateFileW", path);
}

void remove_tree(const std::filesystem::path &path) {
    std::wstring root = long_form(path);
    DWORD attrs = GetFileAttributesW(root.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return;
    // A file or a link is removed by itself without being listed, so what a link points to stays
    // untouched. A link to a folder carries the directory attribute and needs RemoveDirectoryW.
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY) || (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // A read-only attribute would make the deletion fail.
        SetFileAttributesW(root.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (attrs & FILE_ATTRIBUTE_DIRECTORY)
            RemoveDirectoryW(root.c_str());
        else
            DeleteFileW(root.c_str());
        return;
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        // The names are gathered and the search closed before anything is deleted: the listing is
        // not disturbed by the removals, and no open search handle holds the folder when its own
        // turn comes.
        std::vector<std::wstring> names;
        do {
            std::wstring name = data.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        for (const auto &name : names)
            remove_tree(std::filesystem::path(root + L"\\" + name));
    }
    // The children are gone by now; if one could not be deleted, RemoveDirectoryW fails on the
    // non-empty folder and the tree stays in part, without a report.
    SetFileAttributesW(root.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(root.c_str());
}

} // namespace vek::test
