// With every base folder that can be unresolvable unresolved, no module may
// reach into the current directory, however inviting its contents.
#include "folder_lists.hpp"
#include "vek/modules.hpp"

#include "prefix_state.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <chrono>
#include <map>

#include <gtest/gtest.h>

namespace {

using namespace vek::cleaner;
using vek::test::FolderSandbox;
using vek::test::KnownFolder;

// Every file below `root` with its bytes, every folder with a marker.
std::map<std::wstring, std::string> snapshot(const std::filesystem::path &root) {
    // Keys are full paths, so the maps from the recursive calls merge without clashes. Two
    // snapshots of one root are equal only when the same paths hold the same bytes; file times and
    // attributes are not recorded.
    std::map<std::wstring, std::string> tree;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((vek::test::long_form(root) + L"\\*").c_str(), &data);
    // A folder that cannot be listed gives an empty map, the same as a folder with nothing in it.
    if (find == INVALID_HANDLE_VALUE)
        return tree;
    do {
        // The listing also holds the folder itself and its parent: following the first would
        // recurse without end, following the second would climb out of the root.
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const auto path = root / name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The marker makes an empty folder visible too, so removing one changes the map.
            tree[path.wstring()] = "<folder>";
            for (auto &entry : snapshot(path))
                tree.insert(std::move(entry));
        } else {
            tree[path.wstring()] = vek::test::read_text(path);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return tree;
}

bool is_absolute_folder(const std::filesystem::path &p) {
    const std::wstring &t = p.native();
    // C:\x and \\server\share pass. C:x, which is relative to the current folder of its drive, and
    // \x, which lacks a drive, do not. The size test comes first so that the indexing stays in
    // range.
    return (t.size() >= 3 && t[1] == L':' && (t[2] == L'\\' || t[2] == L'/')) ||
           (t.size() >= 3 && t[0] == L'\\' && t[1] == L'\\');
}

TEST(CurrentDirectory, NoModuleTouchesItWhenTheBasesAreUnresolvable) {
    FolderSandbox sandbox;
    sandbox.fail_known_folder(KnownFolder::local_app_data);
    sandbox.fail_known_folder(KnownFolder::roaming_app_data);
    sandbox.fail_known_folder(KnownFolder::profiles_parent);

    // A working folder laid out like the folders themselves, every file old
    // and of a matching name.
    vek::test::TempDir work;
    const wchar_t *const files[] = {
        L"CrashDumps\\app.dmp",
        L"Microsoft\\Windows\\WER\\ReportArchive\\r\\Report.wer",
        L"Microsoft\\Windows\\DeliveryOptimization\\x.tmp",
        L"Spotify\\Storage\\s.bak",
        L"discord\\Cache\\Cache_Data\\d.tmp",
        L"Code\\CachedData\\c.old",
        L"npm-cache\\n.tmp",
        L".cache\\pip\\p.tmp",
        L"Google\\Chrome\\User Data\\Default\\Cache\\Cache_Data\\data_0.tmp",
        L"Google\\Chrome\\User Data\\ShaderCache\\s.tmp",
        L"Opera Software\\Opera Stable\\GrShaderCache\\g.tmp",
        L"Mozilla\\Firefox\\Profiles\\p.default\\cache2\\entries\\e.tmp",
        L"Temp\\leftover.tmp",
        L"top.tmp",
        L"thumbs.db",
    };
    for (const wchar_t *name : files) {
        vek::test::write_text(work / name, "fixture");
        // Thirty years is 262800 hours, well above the limit of 175200 set below, so age alone
        // never keeps a fixture file from matching.
        vek::test::set_age(work / name, std::chrono::hours(24 * 365 * 30));
    }
    const auto before = snapshot(work.path());
    // From here on a relative path resolves inside the fixture tree, so a folder built from an
    // empty base would find matching files there.
    vek::test::CurrentDirectoryOverride cwd(work.path());

    // Only files older than twenty years match: the fixture would, anything
    // real under C:\windows or C:\ProgramData would not.
    vek::utils::ScanOptions options;
    options.min_age_hours = 24 * 365 * 20;
    options.record_items = true;

    WindowsCacheModule windows_cache;
    AppCacheModule app_cache;
    BrowserCacheModule browsers;
    PatternFileModule patterns;
    for (const auto &list : {windows_cache_folders(), app_cache_folders(),
                             browser_cache_folders(), FolderList{patterns.walk_roots(), {}}})
        for (const auto &folder : list.folders)
            EXPECT_TRUE(is_absolute_folder(folder)) << folder.string();
    // The exact counts keep the loop above from passing merely because every list came out empty.
    EXPECT_EQ(windows_cache_folders().folders.size(), 7u);
    EXPECT_TRUE(app_cache_folders().folders.empty());
    EXPECT_TRUE(browser_cache_folders().folders.empty());
    EXPECT_EQ(patterns.walk_roots().size(), 1u);

    std::vector<ICleanerModule *> modules = {&windows_cache, &app_cache, &browsers, &patterns};
    for (ICleanerModule *module : modules) {
        const auto scan = module->scan(options);
        EXPECT_EQ(scan.matched_count, 0u) << module->name();
        const auto clean = module->clean(options);
        EXPECT_EQ(clean.matched_count, 0u) << module->name();
        EXPECT_EQ(clean.cleaned_count, 0u) << module->name();
    }
    // The counts are the modules' own account; comparing the tree itself also catches a file or
    // folder removed without being counted.
    EXPECT_EQ(snapshot(work.path()), before);
}

} // namespace
