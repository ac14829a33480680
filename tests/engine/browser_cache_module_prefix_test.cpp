// BrowserCacheModule on browser folders built like the real ones, found
// through the prefix's known folders.
#include "vek/error_text.hpp"
#include "folder_lists.hpp"
#include "vek/modules.hpp"

#include "prefix_state.hpp"
#include "temp_tree.hpp"

#include <windows.h>

#include <map>

#include <gtest/gtest.h>

namespace {

using namespace vek::cleaner;
using vek::test::entry_exists;
using vek::test::FolderSandbox;
using vek::test::KnownFolder;
using vek::test::make_dirs;
using vek::test::read_text;
using vek::test::write_file;
using vek::test::write_text;
using vek::utils::ScanOptions;

using Path = std::filesystem::path;

// Six folders per profile, in the order the module must give them, since the lists are compared
// element by element.
const wchar_t *const PROFILE_CACHES[] = {L"Cache\\Cache_Data", L"Code Cache\\js",
                                         L"Code Cache\\wasm",  L"GPUCache",
                                         L"DawnCache",         L"GrShaderCache"};
// These lie directly in the user-data folder and are expected once per browser, after its
// profiles.
const wchar_t *const SHARED_CACHES[] = {L"ShaderCache", L"GrShaderCache", L"GraphiteDawnCache"};
const wchar_t *const FIREFOX_CACHES[] = {L"cache2", L"startupCache", L"jumpListCache"};

// A browser installation: cache files that must go, the user's own files
// that must stay byte for byte.
class Browsers {
public:
    // Writes the whole installation to disk at once and notes each file as a cache or as the
    // user's. The folders come from the sandbox, so it must outlive the use of this object.
    explicit Browsers(const FolderSandbox &s)
        : chrome(s.local() / L"Google\\Chrome\\User Data"),
          edge(s.local() / L"Microsoft\\Edge\\User Data"),
          opera(s.roaming() / L"Opera Software\\Opera Stable"),
          firefox(s.local() / L"Mozilla\\Firefox\\Profiles") {
        // The numbering has a gap on purpose: a search that stopped at the first missing number
        // would never reach Profile 3.
        for (const wchar_t *profile : {L"Default", L"Profile 1", L"Profile 3"})
            chromium_profile(chrome / profile);
        // Counts as a profile although only one of its six cache folders exists. The collection
        // lists the other five as well.
        cache(chrome / L"System Profile\\GPUCache\\data_0");
        user(chrome / L"System Profile\\Preferences");
        // Not profiles: what they hold is the browser's own business.
        user(chrome / L"Guest Profile\\Cache\\Cache_Data\\data_0");
        user(chrome / L"Crashpad\\reports\\1234.dmp");
        user(chrome / L"Local State");
        for (const wchar_t *shared : SHARED_CACHES)
            cache(chrome / shared / L"data_0");

        // A file named Default beside a numbered profile.
        user(edge / L"Default");
        chromium_profile(edge / L"Profile 2");

        user(opera / L"Cookies");
        // Opera keeps its data straight in the user-data folder, so only the shared cache names
        // apply to it.
        cache(opera / L"ShaderCache\\index");

        // Four cache files in three cache folders for each profile. Firefox profile names follow
        // no fixed pattern here, so every folder counts.
        for (const wchar_t *profile : {L"abcd1234.default-release", L"efgh5678.work"}) {
            const Path p = firefox / profile;
            cache(p / L"cache2\\entries\\0A1B2C3D");
            cache(p / L"cache2\\doomed\\x");
            cache(p / L"startupCache\\startupCache.8.little");
            cache(p / L"jumpListCache\\icon.ico");
            for (const wchar_t *name : {L"places.sqlite", L"cookies.sqlite", L"logins.json"})
                user(p / name);
        }
        user(firefox / L"profiles.ini"); // a file: not a profile
    }

    Path chrome, edge, opera, firefox;
    // 41 files in all: 7 in each of four full profiles, 1 in System Profile, 3 shared, 1 for Opera
    // and 8 for Firefox.
    std::vector<Path> caches;
    // The exact bytes written to each of the user's files, kept for the comparison after a clean.
    std::map<Path, std::string> users;

    void expect_users_intact() const {
        for (const auto &[path, bytes] : users)
            EXPECT_EQ(read_text(path), bytes) << path.string();
    }

private:
    // All cache files have the same size, so the expected total is 64 times their number, here
    // 2624 bytes.
    void cache(const Path &p) {
        write_file(p, 64);
        caches.push_back(p);
    }
    // The path in the text makes each file's contents unique, so swapped files would show. The
    // line break and the two odd bytes would reveal a text-mode conversion.
    void user(const Path &p) {
        std::string bytes = "user data of " + p.string() + "\r\n\x01\xFF";
        write_text(p, bytes);
        users[p] = std::move(bytes);
    }
    void chromium_profile(const Path &p) {
        cache(p / L"Cache\\Cache_Data\\data_0");
        cache(p / L"Cache\\Cache_Data\\f_000001");
        cache(p / L"Code Cache\\js\\index-dir\\the-real-index");
        cache(p / L"Code Cache\\wasm\\index");
        cache(p / L"GPUCache\\data_1");
        cache(p / L"DawnCache\\data_2");
        cache(p / L"GrShaderCache\\data_3");
        // The settings file lies beside js and wasm, so it survives only if those two are emptied
        // and not Code Cache as a whole.
        for (const wchar_t *name : {L"History", L"Network\\Cookies", L"Login Data", L"Bookmarks",
                                    L"Preferences", L"Code Cache\\settings"})
            user(p / name);
    }
};

bool is_folder(const Path &p) {
    const DWORD attributes = GetFileAttributesW(vek::test::long_form(p).c_str());
    // The first test is needed because the value for a missing path has all bits set and would
    // otherwise look like a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What the collection must give for one user-data folder, from its listing.
std::vector<Path> chromium_expected(const Path &root) {
    std::vector<Path> out;
    for (const auto &name : vek::test::list_names(root))
        if (is_chromium_profile_name(name) && is_folder(root / name))
            for (const wchar_t *cache : PROFILE_CACHES)
                out.push_back(root.wstring() + L"\\" + name + L"\\" + cache);
    for (const wchar_t *shared : SHARED_CACHES)
        out.push_back(root.wstring() + L"\\" + shared);
    return out;
}

TEST(BrowserCacheModule, FolderListFollowsTheTablesAndTheListings) {
    FolderSandbox sandbox;
    Browsers browsers(sandbox);
    std::vector<Path> expected = chromium_expected(browsers.chrome); // 27
    // Four profiles, System Profile among them, times six caches, plus three shared folders.
    EXPECT_EQ(expected.size(), 27u);
    for (const auto &p : chromium_expected(browsers.edge))
        expected.push_back(p);
    for (const auto &p : chromium_expected(browsers.opera)) // no profiles: its three
        expected.push_back(p);
    for (const auto &name : vek::test::list_names(browsers.firefox))
        if (name != L"profiles.ini")
            for (const wchar_t *cache : FIREFOX_CACHES)
                expected.push_back(browsers.firefox.wstring() + L"\\" + name + L"\\" + cache);

    const auto list = browser_cache_folders();
    // The order counts too: Chrome, Edge, Opera, then Firefox, with 27, 9, 3 and 6 folders.
    EXPECT_EQ(list.folders, expected);
    EXPECT_TRUE(list.errors.empty());
}

TEST(BrowserCacheModule, CleanTakesTheCachesAndKeepsHistoryCookiesAndLogins) {
    FolderSandbox sandbox;
    Browsers browsers(sandbox);
    ScanOptions options;
    // Without this the per-file items checked after the clean would not be asked for.
    options.record_items = true;
    BrowserCacheModule module;

    const auto scan = module.scan(options);
    EXPECT_EQ(scan.matched_count, browsers.caches.size());
    EXPECT_EQ(scan.matched_bytes, 64 * browsers.caches.size());
    // The scan must only count. The clean that follows needs these files to be still there.
    for (const auto &f : browsers.caches)
        EXPECT_TRUE(entry_exists(f));

    const auto clean = module.clean(options);
    EXPECT_EQ(clean.cleaned_count, browsers.caches.size());
    EXPECT_EQ(clean.failed, 0u);
    EXPECT_TRUE(clean.errors.empty());
    ASSERT_EQ(clean.items.size(), browsers.caches.size());
    for (const auto &item : clean.items) {
        EXPECT_TRUE(item.cleaned);
        EXPECT_EQ(item.module_name, "Web Browser Caches");
    }
    for (const auto &f : browsers.caches)
        EXPECT_FALSE(entry_exists(f)) << f.string();
    browsers.expect_users_intact();

    // Emptied sub-folders go; collected folders, profiles and user-data folders stay.
    EXPECT_FALSE(entry_exists(browsers.chrome / L"Default\\Code Cache\\js\\index-dir"));
    EXPECT_FALSE(entry_exists(browsers.firefox / L"abcd1234.default-release\\cache2\\entries"));
    for (const auto &p :
         {browsers.chrome / L"Default\\Cache\\Cache_Data", browsers.chrome / L"Profile 3\\GPUCache",
          browsers.chrome / L"ShaderCache", browsers.firefox / L"efgh5678.work\\cache2",
          browsers.chrome / L"Default", browsers.chrome / L"System Profile", browsers.chrome,
          browsers.edge, browsers.opera, browsers.firefox})
        EXPECT_TRUE(entry_exists(p)) << p.string();
}

TEST(BrowserCacheModule, AnEmptyBaseLeavesItsBrowsersOut) {
    {
        FolderSandbox sandbox;
        Browsers browsers(sandbox);
        // Chrome, Edge and Firefox all lie under this base, so they drop out together.
        sandbox.fail_known_folder(KnownFolder::local_app_data);
        const auto list = browser_cache_folders();
        // Only the Opera folders are examined (Opera GX is not installed).
        EXPECT_EQ(list.folders, chromium_expected(browsers.opera));
    }
    {
        FolderSandbox sandbox;
        Browsers browsers(sandbox);
        sandbox.fail_known_folder(KnownFolder::roaming_app_data);
        // The loop variable binds to a member of the returned temporary, which keeps the whole
        // result alive until the loop ends.
        for (const auto &folder : browser_cache_folders().folders)
            EXPECT_EQ(folder.native().find(sandbox.roaming().native()), std::wstring::npos)
                << folder.string();
        // Chrome, Edge and Firefox remain; the three Opera folders are gone.
        EXPECT_EQ(browser_cache_folders().folders.size(), 27u + 9u + 6u);
    }
}

TEST(BrowserCacheModule, NoBrowserInstalledGivesNothing) {
    FolderSandbox sandbox;
    ScanOptions options;
    options.record_items = true;
    const auto s = BrowserCacheModule().scan(options);
    // The counters are unsigned and can't cancel each other out, so one sum of zero shows that all
    // of them are zero.
    EXPECT_EQ(s.examined + s.matched_count + s.matched_bytes + s.cleaned_count + s.cleaned_bytes +
                  s.skipped_in_use + s.skipped_access_denied + s.skipped_other + s.failed,
              0u);
    EXPECT_TRUE(s.errors.empty());
    EXPECT_TRUE(s.items.empty());
}

TEST(BrowserCacheModule, UserDataFolderWhoseExistenceCannotBeToldIsOneLineEach) {
    const std::wstring server = L"\\\\vek-no-such-server\\share";
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The code for an unreachable server differs between systems, so it is asked for here and
    // looked for in the messages later.
    const DWORD code =
        GetFileAttributesExW((server + L"\\Google").c_str(), GetFileExInfoStandard, &data)
            ? 0
            : GetLastError();
    // With these answers the test has nothing to show: 2 and 3, for instance, say plainly that the
    // path isn't there, while it needs an error that leaves the question open.
    if (code == 0 || code == 2 || code == 3 || code == 53 || code == 64 || code == 123 ||
        code == 267)
        GTEST_SKIP() << "this system answers " << code << " for a missing server";
    FolderSandbox sandbox;
    Browsers browsers(sandbox);
    // Puts the server's share in place of the local folder, so each browser below it runs into the
    // error just measured. Opera lies under the roaming folder and isn't affected.
    sandbox.fail_known_folder(KnownFolder::local_app_data, server);
    const auto list = browser_cache_folders();
    EXPECT_EQ(list.folders, chromium_expected(browsers.opera));
    const char *const folders[] = {"\\Google\\Chrome\\User Data", "\\Microsoft\\Edge\\User Data",
                                   "\\BraveSoftware\\Brave-Browser\\User Data",
                                   "\\Vivaldi\\User Data", "\\Mozilla\\Firefox\\Profiles"};
    ASSERT_EQ(list.errors.size(), 5u);
    // Matched by position, so the error lines must come in the order of the browsers, each with
    // the full path and the system's own text for the code.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NE(list.errors[i].find("\\\\vek-no-such-server\\share" + std::string(folders[i])),
                  std::string::npos)
            << list.errors[i];
        EXPECT_NE(list.errors[i].find(vek::utils::system_error_text(code)), std::string::npos);
    }
    ScanOptions options;
    // A scan must pass on the same lines, neither dropping nor repeating one.
    EXPECT_EQ(BrowserCacheModule().scan(options).errors, list.errors);
}

} // namespace
