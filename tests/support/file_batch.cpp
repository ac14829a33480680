/*
 * Fills folders with empty, optionally back-dated files through direct Win32 calls, and counts
 * what a folder holds. The tree form only splits its total into batches and passes each to the
 * flat form, which works out one time stamp and one path prefix and reuses them for the whole
 * batch. A failure throws and leaves the files made so far in place.
 */
#include "file_batch.hpp"

#include "temp_tree.hpp"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace vek::test {

void make_files(const std::filesystem::path &folder, std::size_t count, const std::wstring &prefix,
                const std::wstring &suffix, std::chrono::seconds age) {
    make_dirs(folder);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER when;
    when.LowPart = now.dwLowDateTime;
    when.HighPart = now.dwHighDateTime;
    // FILETIME counts ticks of 100 ns, 10,000,000 to the second: an age of 60 s takes off
    // 600,000,000.
    when.QuadPart -= static_cast<ULONGLONG>(age.count()) * 10000000ULL;
    const FILETIME written{when.LowPart, when.HighPart};
    const std::wstring base = long_form(folder) + L"\\" + prefix;
    for (std::size_t n = 0; n < count; ++n) {
        const std::wstring path = base + std::to_wstring(n) + suffix;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            throw std::runtime_error("CreateFileW failed (" + std::to_string(GetLastError()) + ")");
        // Age 0 keeps the time the create gave. The result is held until the handle is closed, so
        // the throw leaks nothing.
        const BOOL dated = age.count() == 0 || SetFileTime(h, nullptr, nullptr, &written);
        CloseHandle(h);
        if (!dated)
            throw std::runtime_error("SetFileTime failed");
    }
}

void make_file_tree(const std::filesystem::path &folder, std::size_t count,
                    const std::wstring &suffix, std::chrono::seconds age) {
    constexpr std::size_t PER_FOLDER = 100;
    // A count of 250 gives d0 and d1 with 100 files and d2 with 50; a count of 0 makes no folder.
    for (std::size_t done = 0, k = 0; done < count; done += PER_FOLDER, ++k)
        make_files(folder / (L"d" + std::to_wstring(k)), std::min(PER_FOLDER, count - done), L"f",
                   suffix, age);
}

std::size_t count_entries(const std::filesystem::path &folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((long_form(folder) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    std::size_t count = 0;
    do {
        const std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..")
            ++count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

} // namespace vek::test
