// Times the engine's walk against bare Win32 loops on a tree of 100,000 files
// in 1,000 folders: scan against a bare FindFirstFileExW recursion, clean
// against a bare loop taking the same race-free steps and against a bare
// enumerate + DeleteFileW, median of five runs each; or, with --cli, the
// console program's folder scan as a whole process.
#include "bench_tree.hpp"

#include "native_files.hpp"
#include "vek/directory_walk.hpp"
#include "vek/modules.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

int g_folders = 1000;
int g_files_per_folder = 100;
constexpr int RUNS = 5;

using vek::bench::build_tree;
using vek::bench::long_form;
using vek::bench::temp_dir;

std::uint64_t bare_recursion(const std::wstring &dir) {
    std::uint64_t count = 0;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileExW(long_form(dir + L"\\*").c_str(), FindExInfoBasic, &data,
                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        ++count;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            count += bare_recursion(dir + L"\\" + data.cFileName);
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return count;
}

std::uint64_t bare_delete(const std::wstring &dir) {
    std::uint64_t count = 0;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileExW(long_form(dir + L"\\*").c_str(), FindExInfoBasic, &data,
                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring path = dir + L"\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += bare_delete(path);
        else if (DeleteFileW(long_form(path).c_str()))
            ++count;
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return count;
}

using InformationFileFn = LONG(NTAPI *)(HANDLE, void *, void *, ULONG, ULONG);

// The steps that keep a deletion inside the folder held, and no more: each
// folder listed from its handle, each file opened relative to it without
// following a reparse point, one query of all it can tell (id, attributes,
// links and name), the disposition, the close.
std::uint64_t bare_safe_delete(HANDLE folder) {
    namespace native = vek::utils::native;
    static const auto query = reinterpret_cast<InformationFileFn>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    constexpr ULONG FILE_ALL_INFORMATION = 18;
    static thread_local std::vector<std::uint64_t> facts(8 * 1024);
    std::uint64_t count = 0;
    native::DirectoryReader reader(folder);
    native::ListedEntry entry;
    vek::utils::Win32Result listing;
    while (reader.next(entry, listing)) {
        vek::win::unique_handle handle;
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                native::open_relative(folder, entry.name, native::Open::folder,
                                      native::Rights::read, handle)
                    .ok())
                count += bare_safe_delete(handle.get());
            continue;
        }
        if (!native::open_relative(folder, entry.name, native::Open::file, native::Rights::remove,
                                   handle)
                 .ok())
            continue;
        std::uint64_t io[2];
        query(handle.get(), io, facts.data(), static_cast<ULONG>(facts.size() * 8),
              FILE_ALL_INFORMATION);
        if (native::mark_for_deletion(handle.get()).ok())
            ++count;
    }
    return count;
}

std::uint64_t bare_safe_delete_tree(const std::wstring &dir) {
    vek::win::unique_handle root;
    if (!vek::utils::native::open_folder_path(long_form(dir), false, root).ok())
        return 0;
    return bare_safe_delete(root.get());
}

void remove_tree(const std::wstring &dir) {
    bare_delete(dir);
    for (int f = 0; f < g_folders; ++f)
        RemoveDirectoryW(long_form(dir + L"\\d" + std::to_wstring(f)).c_str());
    RemoveDirectoryW(long_form(dir).c_str());
}

double seconds(const std::function<void()> &work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

using Work = std::function<std::uint64_t(const std::wstring &)>;

// Times works run by turns (so drift in the machine's load hits all alike);
// with `fresh`, each run gets a new tree, built untimed. The medians, in order.
std::vector<double> measure_turns(const std::vector<std::pair<const char *, Work>> &works,
                                  const std::wstring &base, bool fresh) {
    std::vector<std::vector<double>> times(works.size());
    std::vector<std::uint64_t> counts(works.size());
    int tree = 0;
    for (int run = 0; run < RUNS; ++run) {
        for (std::size_t which = 0; which < works.size(); ++which) {
            std::wstring root = fresh ? base + L"-" + std::to_wstring(tree++) : base;
            if (fresh)
                build_tree(root, g_folders, g_files_per_folder);
            times[which].push_back(seconds([&] { counts[which] = works[which].second(root); }));
            if (fresh)
                remove_tree(root);
        }
    }
    std::vector<double> medians;
    for (std::size_t which = 0; which < works.size(); ++which) {
        medians.push_back(median(times[which]));
        std::printf("%-34s %8.3f s  (%llu)\n", works[which].first, medians.back(),
                    static_cast<unsigned long long>(counts[which]));
    }
    std::fflush(stdout);
    return medians;
}

// Runs a whole process with its output thrown away; its exit code.
DWORD run_process(const std::wstring &command_line) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE nul =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    startup.hStdInput = nullptr;
    PROCESS_INFORMATION info{};
    std::vector<wchar_t> writable(command_line.begin(), command_line.end());
    writable.push_back(L'\0');
    DWORD code = 255;
    if (CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &info)) {
        WaitForSingleObject(info.hProcess, INFINITE);
        GetExitCodeProcess(info.hProcess, &code);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    CloseHandle(nul);
    return code;
}

double time_process(const std::wstring &command_line) {
    return seconds([&] { run_process(command_line); });
}

// What a user waits for: the console program's folder scan as a whole
// process against a bare listing program (this one, --list) as a whole
// process, by turns, on the same tree and on an empty folder. Single pairs
// spread widely on a shared machine, so the fastest run of each is compared:
// the one least disturbed by other load.
int bench_console(const std::wstring &exe, const std::wstring &tree, const std::wstring &empty) {
    constexpr int PAIRS = 9;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring bare = L"\"" + std::wstring(self) + L"\" --list ";
    const std::wstring cli = L"\"" + exe + L"\" -s -p ";
    for (const std::wstring &folder : {empty, tree}) {
        double fastest_bare = 1e9, fastest_cli = 1e9;
        for (int pair = 0; pair < PAIRS; ++pair) {
            fastest_bare = std::min(fastest_bare, time_process(bare + L"\"" + folder + L"\""));
            fastest_cli = std::min(fastest_cli, time_process(cli + L"\"" + folder + L"\""));
        }
        std::printf("%s, fastest of %d pairs:\n", folder == tree ? "tree" : "empty folder", PAIRS);
        std::printf("  bare listing program               %8.3f s\n", fastest_bare);
        std::printf("  vek-cleaner-cli -s -p <folder>     %8.3f s\n", fastest_cli);
        std::printf("  ratio %.3f%s\n", fastest_cli / fastest_bare,
                    folder == tree ? " (target at most 1.10)" : "");
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--list") {
        const std::string folder = argv[2];
        std::printf("%llu\n", static_cast<unsigned long long>(
                                  bare_recursion(std::wstring(folder.begin(), folder.end()))));
        return 0;
    }
    std::wstring console_exe;
    if (argc > 2 && std::string(argv[1]) == "--cli") {
        console_exe.assign(argv[2], argv[2] + std::strlen(argv[2]));
        argv += 2;
        argc -= 2;
    }
    if (argc > 1)
        g_folders = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        g_files_per_folder = std::max(1, std::atoi(argv[2]));
    const std::wstring base = temp_dir() + L"\\vek-bench";
    const std::wstring tree = base + L"-scan";
    std::printf("tree: %d files in %d folders\n", g_folders * g_files_per_folder, g_folders);
    build_tree(tree, g_folders, g_files_per_folder);
    if (!console_exe.empty()) {
        const std::wstring empty = base + L"-empty";
        CreateDirectoryW(long_form(empty).c_str(), nullptr);
        int code = bench_console(console_exe, tree, empty);
        RemoveDirectoryW(long_form(empty).c_str());
        remove_tree(tree);
        return code;
    }

    std::printf("median of %d runs each\n", RUNS);
    vek::utils::ScanOptions options;
    options.record_items = true;
    options.remove_empty_dirs = true;
    const std::string name = "bench";

    auto walk_scan = [&](const std::wstring &root) {
        return vek::utils::scan_directory(root, options, false, name).matched_count;
    };
    const auto scans = measure_turns(
        {{"bare FindFirstFileExW recursion", bare_recursion}, {"scan_directory scan", walk_scan}},
        tree, false);
    // A fixed-folder module whose folder holds the tree: the user's temporary
    // folder is pointed at it (its other folder, the Windows one, is nearly empty).
    SetEnvironmentVariableW(L"TMP", tree.c_str());
    SetEnvironmentVariableW(L"TEMP", tree.c_str());
    vek::cleaner::SystemTempModule temp_module;
    const auto modules = measure_turns(
        {{"scan_directory scan", walk_scan},
         {"SystemTempModule scan",
          [&](const std::wstring &) { return temp_module.scan(options).matched_count; }}},
        tree, false);

    const auto cleans = measure_turns(
        {{"bare enumerate + DeleteFileW", bare_delete},
         {"bare race-free delete loop", bare_safe_delete_tree},
         {"scan_directory clean",
          [&](const std::wstring &root) {
              return vek::utils::scan_directory(root, options, true, name).cleaned_count;
          }}},
        base + L"-clean", true);

    remove_tree(tree);
    std::printf("scan / bare recursion        %.3f (target at most 1.15)\n", scans[1] / scans[0]);
    std::printf("module / scan_directory      %.3f (target at most 1.05)\n",
                modules[1] / modules[0]);
    std::printf("clean / race-free loop       %.3f (target at most 1.10)\n", cleans[2] / cleans[1]);
    std::printf("clean / bare DeleteFileW     %.3f\n", cleans[2] / cleans[0]);
    std::printf("race-free loop / DeleteFileW %.3f\n", cleans[1] / cleans[0]);
    return 0;
}
