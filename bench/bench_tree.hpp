// The benchmarks' trees: FOLDERS folders of FILES one-byte .tmp files under
// the temporary folder, through \\?\ paths.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

namespace vek::bench {

inline std::wstring long_form(const std::wstring &path) {
    return L"\\\\?\\" + path;
}

// The temporary folder without its closing backslash.
inline std::wstring temp_dir() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    std::wstring dir(buffer, n);
    if (!dir.empty() && dir.back() == L'\\')
        dir.pop_back();
    return dir;
}

// Files named d<f>\f<i>.tmp; written `age` ago when an age is given.
inline void build_tree(const std::wstring &root, int folders, int files_per_folder,
                       std::chrono::hours age = std::chrono::hours(0)) {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER then{{now.dwLowDateTime, now.dwHighDateTime}};
    then.QuadPart -= static_cast<ULONGLONG>(age.count()) * 3600 * 10000000;
    const FILETIME written{then.LowPart, then.HighPart};
    ::CreateDirectoryW(long_form(root).c_str(), nullptr);
    for (int f = 0; f < folders; ++f) {
        const std::wstring dir = root + L"\\d" + std::to_wstring(f);
        ::CreateDirectoryW(long_form(dir).c_str(), nullptr);
        for (int i = 0; i < files_per_folder; ++i) {
            const std::wstring file = dir + L"\\f" + std::to_wstring(i) + L".tmp";
            HANDLE h = ::CreateFileW(long_form(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            DWORD done = 0;
            ::WriteFile(h, "x", 1, &done, nullptr);
            if (age.count() > 0)
                ::SetFileTime(h, nullptr, nullptr, &written);
            ::CloseHandle(h);
        }
    }
}

} // namespace vek::bench
