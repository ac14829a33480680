// Folder runs with the real pattern module on trees of real files: through
// the folder picker and its question, a missing folder, a stop, a module run
// afterwards, closing the window during a clean, and the window answering
// while a large clean runs.
#include "run_support.hpp"

#include "worker_messages.hpp"

#include "file_batch.hpp"
#include "temp_tree.hpp"

#include <shlobj.h>

#include <algorithm>
#include <set>
#include <thread>

namespace vek::test {
namespace {

using namespace std::chrono_literals;
using gui::IDC_SCAN;
using gui::IDC_SCAN_FOLDER;
using Posts = std::vector<std::wstring>;

// Files set to this age count as junk in the expected totals, while a file just written does not.
constexpr auto OLD = std::chrono::hours(48);

// What the command put into BROWSEINFOW, kept for checks after the picker has returned. The title
// is copied as text; the pointers are kept for comparison and are not followed.
struct AskedFolder {
    HWND owner = nullptr;
    PCIDLIST_ABSOLUTE root = nullptr;
    LPWSTR display_name = nullptr;
    std::wstring title;
    UINT flags = 0;
    BFFCALLBACK callback = nullptr;
};

// Runs folders through a real window with two services replaced: the picker answers from `pick` or
// `picked`, and posting notes what the window's queue accepted. The recorder notes what arrived,
// so the two sides can be compared.
class FolderRun : public WindowTest {
protected:
    void SetUp() override {
        // Has to be set before WindowTest::SetUp, which makes the window; the recorder comes after
        // it because it needs the window's handle.
        adjust_services = [this](gui::WindowServices &services) {
            services.browse_for_folder = [this](BROWSEINFOW &info) -> PIDLIST_ABSOLUTE {
                // S_FALSE: the command gave this thread its apartment first.
                apartment = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
                // S_FALSE is a success too and raises the thread's COM count, so it needs its own
                // CoUninitialize. Without it the later check for S_OK would meet a leftover
                // apartment.
                if (SUCCEEDED(apartment))
                    ::CoUninitialize();
                // A null title is noted as "(null)", since a wstring cannot be built from a null
                // pointer.
                asked.push_back({info.hwndOwner, info.pidlRoot, info.pszDisplayName,
                                 info.lpszTitle ? info.lpszTitle : L"(null)", info.ulFlags,
                                 info.lpfn});
                if (pick)
                    return pick();
                // Null is what the real picker gives on Cancel. A list that is returned is a fresh
                // allocation and, as with SHBrowseForFolder, the caller's to free.
                return picked.empty() ? nullptr : ::ILCreateFromPathW(picked.c_str());
            };
            services.post_message = [this](HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
                const BOOL posted = ::PostMessageW(window, message, wparam, lparam);
                const std::lock_guard<std::mutex> lock(posted_mutex);
                // Failed posts count as well, so an attempt to post to a destroyed window shows up
                // in this number.
                ++post_calls;
                // These two messages carry a payload's address in lparam. It is kept as a mere
                // number and not followed, because the window may have handled and freed the
                // payload by now.
                if (posted && (message == gui::WM_APP_LOG || message == gui::WM_APP_STATUS))
                    posted_payloads.insert(lparam);
                return posted;
            };
        };
        WindowTest::SetUp();
        recorder = std::make_unique<PostRecord>(window->hwnd);
    }
    void TearDown() override {
        // The worker has to finish while the recorder and the services it posts through still
        // exist. Tests that destroy the window themselves leave a null pointer here.
        if (window)
            wait_for_run(*window);
        recorder.reset();
        WindowTest::TearDown();
    }

    // A folder run over 20,000 old files, once its start line has arrived.
    bool start_large_run(const TempDir &tree, bool do_clean) {
        make_file_tree(tree.path(), 20000, L".tmp", OLD);
        const std::wstring start = L"LOG [QUÉT THƯ MỤC] " + tree.path().wstring();
        window->start_folder_run(tree.path().wstring(), do_clean);
        // False means the start line did not arrive in time. True means the worker has begun, with
        // most of its 20,000 files expected to lie ahead.
        return pump_until([&] { return recorder->saw(start); });
    }

    Posts pick_and_answer(const std::filesystem::path &folder, int answer) {
        picked = folder.wstring();
        record.box_answer = answer;
        command(window->hwnd, IDC_SCAN_FOLDER);
        wait_for_run(*window);
        // These are the posts since the fixture was set up, not just those of this run, so a test
        // with several runs must skip the earlier ones.
        return recorder->posts();
    }

    std::wstring picked;
    std::function<PIDLIST_ABSOLUTE()> pick; // before `picked`
    std::vector<AskedFolder> asked;
    // Starts as a failure, so a picker that was not called cannot pass for the expected S_FALSE.
    HRESULT apartment = E_FAIL;
    std::unique_ptr<PostRecord> recorder;
    // Guards the two members below while runs post. The tests read them without it once the window
    // object, and the worker with it, is gone.
    std::mutex posted_mutex;
    int post_calls = 0;
    std::set<LPARAM> posted_payloads;
};

const std::wstring CHOICE =
    L"Bạn muốn [QUÉT XEM THỬ] hay [DỌN DẸP NGAY]?\n\nNhấn 'Yes' để Quét Xem Thử\nNhấn 'No' để "
    L"Dọn Dẹp Ngay";

// Two old matches (100 and 200 bytes), an old file of another kind, a new match.
void small_tree(const TempDir &tree) {
    write_file(tree / L"a.tmp", 100);
    write_file(tree / L"sub" / L"b.bak", 200);
    write_file(tree / L"c.txt", 300);
    // The age is set after writing, as a write would renew the file's time. d.tmp is written below
    // and left out of this loop, so a run finds 2 files of 100 + 200 = 300 bytes.
    for (const wchar_t *name : {L"a.tmp", L"sub\\b.bak", L"c.txt"})
        set_age(tree / name, OLD);
    write_file(tree / L"d.tmp", 400);
}

TEST_F(FolderRun, AScanThroughThePickerAndItsYesCountsTheOldMatches) {
    TempDir tree;
    small_tree(tree);
    // The order is part of the check: start line, totals, result line, then the end of the busy
    // state and the full progress bar.
    const Posts expected{L"LOG [QUÉT THƯ MỤC] " + tree.path().wstring(),
                         L"STATUS 2 300 Phát hiện: 2 tệp · 300 B",
                         L"LOG [KẾT QUẢ QUÉT] Tìm thấy 2 tệp rác (300 B). Nhấn 'Xem Chi Tiết' để "
                         L"xem.",
                         L"BUSY 0", L"PROGRESS 100"};
    picked = tree.path().wstring();
    record.box_answer = IDYES;
    command(window->hwnd, IDC_SCAN_FOLDER);
    // Read before messages are pumped, so the 100 posted at the end of the run cannot have
    // replaced the starting value yet.
    EXPECT_EQ(progress_of(*window), 10);
    wait_for_run(*window);
    EXPECT_EQ(recorder->posts(), expected);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].owner, window->hwnd);
    EXPECT_EQ(asked[0].root, nullptr);
    EXPECT_EQ(asked[0].display_name, nullptr);
    EXPECT_EQ(asked[0].title, L"Chọn thư mục để quét tìm tệp rác (.bak, .tmp, .old, .dmp):");
    EXPECT_EQ(asked[0].flags, static_cast<UINT>(BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE));
    EXPECT_EQ(asked[0].callback, nullptr);
    EXPECT_EQ(apartment, S_FALSE) << "a single-threaded apartment while the picker is open";
    // S_OK says that this call made the thread's first apartment; S_FALSE would show that the
    // command had left one open.
    const HRESULT after = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(after, S_OK) << "and none left behind";
    if (SUCCEEDED(after))
        ::CoUninitialize();
    ASSERT_EQ(record.boxes.size(), 1u);
    EXPECT_EQ(record.boxes[0].owner, window->hwnd);
    EXPECT_EQ(record.boxes[0].text, CHOICE);
    EXPECT_EQ(record.boxes[0].title, L"Lựa Chọn Thao Tác");
    EXPECT_EQ(record.boxes[0].flags, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));

    ASSERT_EQ(window->details.size(), 2u);
    std::vector<std::wstring> paths;
    for (const auto &found : window->details)
        paths.push_back(found.path.wstring());
    // The walk meets entries in whatever order the file system lists them, so the paths are sorted
    // before the comparison.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::wstring>{(tree / L"a.tmp").wstring(),
                                                (tree / L"sub" / L"b.bak").wstring()}));
    EXPECT_EQ(window->last_files, 2u);
    EXPECT_EQ(window->last_bytes, 300u);
    EXPECT_TRUE(entry_exists(tree / L"a.tmp"));
    // The folder run drives the pattern module whatever its flag and box.
    EXPECT_FALSE(window->pattern_module->is_enabled());
    EXPECT_EQ(::SendMessageW(window->check_pattern_files_hwnd, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The run leaves the picked folder as the module's sole root; a later module run has to
    // replace it.
    EXPECT_EQ(window->pattern_module->walk_roots(),
              std::vector<std::filesystem::path>{tree.path()});
}

TEST_F(FolderRun, NoStartsACleanAtOnceAndALaterScanClearsTheSkippedTotals) {
    TempDir tree;
    small_tree(tree);
    // Held open, a.tmp cannot be deleted: the clean removes b.bak (1 file, 200 bytes) and counts
    // a.tmp as in use. The optional lets the test release the file halfway.
    std::optional<HeldFile> held(std::in_place, tree / L"a.tmp");
    const Posts cleaned{L"LOG [QUÉT THƯ MỤC] " + tree.path().wstring(),
                        L"STATUS 1 200 Đã dọn: 200 B · Bỏ qua: 1 đang mở · 0 thiếu quyền",
                        L"LOG [HOÀN TẤT DỌN] Đã xoá 1 tệp rác (200 B)", L"BUSY 0", L"PROGRESS 100"};
    EXPECT_EQ(pick_and_answer(tree.path(), IDNO), cleaned);
    EXPECT_EQ(record.boxes.size(), 1u) << "no second confirmation";
    EXPECT_FALSE(entry_exists(tree / L"sub" / L"b.bak"));
    EXPECT_TRUE(entry_exists(tree / L"sub")) << "emptied folders stay";
    EXPECT_TRUE(entry_exists(tree / L"d.tmp"));
    EXPECT_TRUE(entry_exists(tree / L"c.txt"));
    EXPECT_EQ(window->last_files, 1u);
    EXPECT_EQ(window->last_bytes, 200u);
    EXPECT_EQ(window->last_in_use, 1u);
    EXPECT_EQ(window->last_denied, 0u);
    // The details list what was found, so the skipped a.tmp is among them although the deleted
    // count is 1.
    EXPECT_EQ(window->details.size(), 2u);

    held.reset();
    // With the file released, a.tmp is the one old match left: 1 file of 100 bytes. The in-use
    // count of 1 from the clean must not survive into this result.
    pick_and_answer(tree.path(), IDYES);
    EXPECT_EQ(window->last_files, 1u);
    EXPECT_EQ(window->last_bytes, 100u);
    EXPECT_EQ(window->last_in_use, 0u);
    EXPECT_EQ(window->last_denied, 0u);
}

// The shell cannot parse a path past 260 characters, but a picker can still
// return such a folder: its item, built from a short parent and one more
// level of a folder named alike.
PIDLIST_ABSOLUTE item_past_260(const TempDir &tree) {
    // With its separator a level adds 41 characters to a path.
    const std::wstring level(40, L'x');
    make_dirs(tree / L"short" / level);
    const win::unique_item_id_list child(::ILCreateFromPathW((tree / L"short" / level).c_str()));
    std::filesystem::path parent = tree / L"long";
    // Stops with the parent at 249 characters at most, if the temporary folder's path is short
    // enough, so the shell can still parse it.
    while (parent.wstring().size() + 41 < 250)
        parent /= level;
    std::filesystem::path deep = parent;
    // Adds levels until the path has at least 270 characters. A parent of 215 goes to 256 and then
    // 297, which is two levels; one of 230 goes to 271 in one.
    while (deep.wstring().size() < 270)
        deep /= level;
    make_dirs(deep);
    const win::unique_item_id_list base(::ILCreateFromPathW(parent.c_str()));
    if (!child || !base)
        return nullptr;
    // Cloned because `base` frees its own list on return, while this one is handed to the caller,
    // who must free it.
    PIDLIST_ABSOLUTE item = ::ILCloneFull(base.get());
    for (auto reached = parent; reached != deep; reached /= level) {
        // ILCombine builds a new list from both parts, so the shorter one is freed after it. The
        // last ID points into `child`, which therefore has to outlive the loop.
        PIDLIST_ABSOLUTE longer = ::ILCombine(item, ::ILFindLastID(child.get()));
        ::CoTaskMemFree(item);
        item = longer;
    }
    return item;
}

TEST_F(FolderRun, CancelTheClosedBoxAndAPathPast260CharactersStartNothingAndLogNothing) {
    TempDir tree;
    small_tree(tree);
    {
        const win::unique_item_id_list long_item(item_past_260(tree));
        ASSERT_TRUE(long_item);
        wchar_t path[MAX_PATH] = {};
        // Under Wine the call answers success with the path cut at 259.
        if (::SHGetPathFromIDListW(long_item.get(), path)) {
            // MAX_PATH is 260 and includes the terminating null, which leaves 259 characters.
            EXPECT_EQ(std::wstring_view(path).size(), 259u);
        }
    }
    // The answer 0 is none of the box's three buttons and must be treated like Cancel. The last
    // row answers Yes, so a run would start if the long path got as far as the question.
    const struct {
        const wchar_t *what;
        std::wstring folder; // empty: the picker is cancelled
        bool long_path;
        int answer;
        std::size_t boxes;
    } cases[] = {
        {L"picker cancelled", L"", false, IDYES, 0},
        {L"Cancel", tree.path().wstring(), false, IDCANCEL, 1},
        {L"box closed", tree.path().wstring(), false, 0, 1},
        {L"path too long: refused with a box", L"", true, IDYES, 1},
    };
    for (const auto &c : cases) {
        const std::size_t lines = log_lines(window->log_hwnd).size();
        record.boxes.clear();
        picked = c.folder;
        // An empty function makes the picker fall back to `picked`. Resetting it in each round
        // keeps one row's source from reaching the next.
        pick = c.long_path ? std::function<PIDLIST_ABSOLUTE()>([&] { return item_past_260(tree); })
                           : nullptr;
        record.box_answer = c.answer;
        command(window->hwnd, IDC_SCAN_FOLDER);
        pump_messages();
        EXPECT_EQ(record.boxes.size(), c.boxes) << c.what;
        EXPECT_FALSE(window->busy.load()) << c.what;
        EXPECT_FALSE(window->worker.joinable()) << c.what;
        EXPECT_EQ(log_lines(window->log_hwnd).size(), lines) << c.what;
    }
    // The picker opened in all four cases, so the missing runs come from the answers and not from
    // a command that did nothing.
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_TRUE(recorder->posts().empty());
    EXPECT_TRUE(entry_exists(tree / L"a.tmp"));
}

// The Desktop at the top of the picker and the Documents item under it are
// shell items of their own: their paths parse to other items of the same folders.
TEST_F(FolderRun, TheShellsOwnFolderItemsAreScannedByTheirPaths) {
    for (const int folder : {CSIDL_DESKTOP, CSIDL_PERSONAL}) {
        wchar_t path[MAX_PATH] = {};
        {
            win::unique_item_id_list item;
            ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, folder, item.put()), S_OK) << folder;
            // The path is taken from the shell's own item, as the command must do, and serves
            // below as the expected start line.
            ASSERT_TRUE(::SHGetPathFromIDListW(item.get(), path)) << folder;
        }
        // Makes a new list for each call, since the receiver frees it. A list parsed from the path
        // would be another item and would miss the case under test.
        pick = [folder] {
            PIDLIST_ABSOLUTE item = nullptr;
            return SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, folder, &item)) ? item : nullptr;
        };
        record.boxes.clear();
        const std::size_t before = recorder->posts().size();
        // The folder argument is empty because `pick` takes precedence. The answer is Yes, so the
        // profile's real folders are scanned and nothing in them is deleted.
        pick_and_answer({}, IDYES);
        EXPECT_EQ(record.boxes.size(), 1u) << folder;
        const Posts posts = recorder->posts();
        // Posts add up over both rounds: the first starts at 0 and the second at 5, as a finished
        // run sends five.
        ASSERT_EQ(posts.size(), before + 5) << folder;
        EXPECT_EQ(posts[before], L"LOG [QUÉT THƯ MỤC] " + std::wstring(path));
    }
}

TEST_F(FolderRun, AMissingFolderEndsNormallyWithNothingFound) {
    TempDir parent;
    const std::filesystem::path missing = parent / L"gone";
    // Started directly, because the fixture's picker builds its item by parsing the path, which
    // fails for a missing folder and would look like Cancel.
    window->start_folder_run(missing.wstring(), true);
    wait_for_run(*window);
    const Posts expected{L"LOG [QUÉT THƯ MỤC] " + missing.wstring(),
                         L"STATUS 0 0 Đã dọn: 0 B · Bỏ qua: 0 đang mở · 0 thiếu quyền",
                         L"LOG [HOÀN TẤT DỌN] Đã xoá 0 tệp rác (0 B)", L"BUSY 0", L"PROGRESS 100"};
    EXPECT_EQ(recorder->posts(), expected);
    EXPECT_TRUE(window->details.empty());
}

// A picked folder that is a link (under Wine, the profile's Documents is one)
// is walked through it; the log and the details keep the path as picked.
TEST_F(FolderRun, APickedFolderThatIsALinkIsWalkedThroughIt) {
    const auto [link, target, shown] = named_folder_link(VEK_LINK_TRAP_DIR, L"window");
    if (!shown)
        GTEST_SKIP() << "no folder link in the fixture: the platform shows none";
    // The files go into the target itself, while the run and its expected paths use the link.
    // Finding them there shows that the walk went through it.
    write_file(target / L"a.tmp", 100);
    write_file(target / L"sub" / L"b.bak", 200);
    write_file(target / L"c.txt", 300);
    for (const wchar_t *name : {L"a.tmp", L"sub\\b.bak", L"c.txt"})
        set_age(target / name, OLD);
    window->start_folder_run(link.wstring(), true);
    wait_for_run(*window);
    const Posts expected{L"LOG [QUÉT THƯ MỤC] " + link.wstring(),
                         L"STATUS 2 300 Đã dọn: 300 B · Bỏ qua: 0 đang mở · 0 thiếu quyền",
                         L"LOG [HOÀN TẤT DỌN] Đã xoá 2 tệp rác (300 B)", L"BUSY 0",
                         L"PROGRESS 100"};
    EXPECT_EQ(recorder->posts(), expected);
    std::set<std::wstring> paths;
    for (const auto &found : window->details)
        paths.insert(found.path.wstring());
    EXPECT_EQ(paths, (std::set<std::wstring>{(link / L"a.tmp").wstring(),
                                             (link / L"sub" / L"b.bak").wstring()}));
    EXPECT_FALSE(entry_exists(target / L"a.tmp"));
    EXPECT_FALSE(entry_exists(target / L"sub" / L"b.bak"));
    EXPECT_TRUE(entry_exists(target / L"c.txt"));
    // The target belongs to the fixture and not to a TempDir, so the test removes what the clean
    // leaves: the emptied folder and the file of another kind.
    remove_tree(target / L"sub");
    ::DeleteFileW(long_form(target / L"c.txt").c_str());
}

TEST_F(FolderRun, AStopDuringTheWalkEndsWithTheOrdinaryResultOfThePartialCounts) {
    TempDir tree;
    ASSERT_TRUE(start_large_run(tree, false));
    // During a run the scan command asks for a stop and starts no second run, which is why five
    // posts are expected below.
    command(window->hwnd, IDC_SCAN);
    wait_for_run(*window);
    const Posts posts = recorder->posts();
    ASSERT_EQ(posts.size(), 5u);
    // Fewer than the 20,000 files made shows that the stop came during the walk. The exact number
    // depends on timing, so the expected texts are built from it.
    EXPECT_LT(window->last_files, 20000u);
    const std::wstring found = std::to_wstring(window->last_files);
    EXPECT_EQ(posts[1], L"STATUS " + found + L" 0 Phát hiện: " + found + L" tệp · 0 B");
    EXPECT_EQ(posts[2], L"LOG [KẾT QUẢ QUÉT] Tìm thấy " + found +
                            L" tệp rác (0 B). Nhấn 'Xem Chi Tiết' để xem.");
    EXPECT_EQ(posts[3], L"BUSY 0");
    EXPECT_EQ(posts[4], L"PROGRESS 100");
    EXPECT_EQ(window->details.size(), window->last_files);
}

TEST_F(FolderRun, AModuleRunAfterAFolderRunWalksThePatternModulesDefaultRoots) {
    TempDir tree;
    small_tree(tree);
    pick_and_answer(tree.path(), IDYES);
    ASSERT_EQ(window->details.size(), 2u);
    // With the other modules switched off, the details checked below can come from the pattern
    // module alone.
    for (int id :
         {gui::IDC_CHECK_SYSTEM_TEMP, gui::IDC_CHECK_WINDOWS_CACHE, gui::IDC_CHECK_BROWSER_CACHE,
          gui::IDC_CHECK_APP_CACHE, gui::IDC_CHECK_RECYCLE_BIN})
        ::SendMessageW(control(id), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageW(control(gui::IDC_CHECK_PATTERN_FILES), BM_SETCHECK, BST_CHECKED, 0);
    window->start_module_run(false);
    wait_for_run(*window);
    EXPECT_TRUE(recorder->saw(L"STATUS 0 0 Đang xử lý: Junk & Backup Files (.bak, .tmp, .old, "
                              L".dmp)"));
    EXPECT_NE(window->pattern_module->walk_roots(),
              std::vector<std::filesystem::path>{tree.path()});
    EXPECT_FALSE(window->pattern_module->walk_roots().empty());
    // rfind with position 0 compares at the start of the path only, so npos means that the file
    // does not lie under the tree of the earlier folder run.
    for (const auto &found : window->details)
        EXPECT_EQ(found.path.wstring().rfind(tree.path().wstring(), 0), std::wstring::npos)
            << found.path;
}

// What a clean of a tree of make_file_tree has left in its 200 folders.
std::size_t files_left(const TempDir &tree) {
    // A clean leaves the emptied folders in place, so d0 to d199 can still be counted afterwards.
    std::size_t left = 0;
    for (int k = 0; k < 200; ++k)
        left += count_entries(tree / (L"d" + std::to_wstring(k)));
    return left;
}

TEST_F(FolderRun, ClosingTheWindowDuringACleanWaitsForItAndLeavesNoPayloadBehind) {
    TempDir tree;
    ASSERT_TRUE(start_large_run(tree, true));
    // Copied first, because the handle is needed after the window and its object are gone.
    HWND hwnd = window->hwnd;
    ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hwnd)) << "the window goes at once";
    // The quit message is already waiting from the window's destruction, so the loop ends without
    // waiting for the worker.
    EXPECT_EQ(window->run_message_loop(), 0);
    EXPECT_GT(files_left(tree), 0u) << "the clean was still running when the loop ended";
    window.reset(); // waits for the clean
    // Zero files left shows that closing lets the clean run to its end and does not break it off.
    EXPECT_EQ(files_left(tree), 0u);
    // Every payload the window took was handled (and freed) by it; the rest
    // never left the worker, whose helper freed them.
    const std::vector<LPARAM> handled = recorder->payloads();
    // Equal sets rule out both a payload that was posted but not handled and one that was handled
    // without having been posted.
    EXPECT_EQ(std::set<LPARAM>(handled.begin(), handled.end()), posted_payloads);
    EXPECT_EQ(posted_payloads.size(), 1u) << "only the start line went out";
    EXPECT_EQ(post_calls, 1) << "nothing was posted to the destroyed window";
    recorder.reset();
}

TEST_F(FolderRun, AQuitMessageDuringACleanTakesTheWindowDownBeforeTheObjectGoes) {
    TempDir tree;
    ASSERT_TRUE(start_large_run(tree, true));
    HWND hwnd = window->hwnd;
    ::PostQuitMessage(0);
    EXPECT_EQ(window->run_message_loop(), 0);
    ASSERT_TRUE(::IsWindow(hwnd)) << "the quit came from elsewhere";
    // No close was sent, so releasing the object has to destroy the window as well as wait for the
    // worker.
    window.reset(); // waits for the clean
    EXPECT_FALSE(::IsWindow(hwnd)) << "no window is left with a released object";
    EXPECT_EQ(files_left(tree), 0u);
    // The number of payloads is left open here: WM_QUIT comes out once no posted message is
    // waiting, so more than the start line may get through.
    const std::vector<LPARAM> handled = recorder->payloads();
    EXPECT_EQ(std::set<LPARAM>(handled.begin(), handled.end()), posted_payloads)
        << "every payload the window took was handled";
    recorder.reset();
}

TEST_F(FolderRun, TheWindowAnswersWithin200MillisecondsDuringALargeClean) {
    TempDir tree;
    make_file_tree(tree.path(), 100000, L".tmp", OLD);
    HWND hwnd = window->hwnd;
    // Atomic because both threads use it. The plain counters below are written by the prober alone
    // and read here after join, which orders the accesses.
    std::atomic<bool> done{false};
    int probes = 0, late = 0;
    std::chrono::steady_clock::duration longest{};
    std::thread prober([&] {
        while (!done) {
            const auto before = std::chrono::steady_clock::now();
            DWORD_PTR result = 0;
            const LRESULT answered =
                ::SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 200, &result);
            const auto took = std::chrono::steady_clock::now() - before;
            longest = std::max(longest, took);
            ++probes;
            if (!answered || took > 200ms)
                ++late;
            std::this_thread::sleep_for(5ms);
        }
    });
    window->start_folder_run(tree.path().wstring(), true);
    wait_for_run(*window, std::chrono::minutes(5));
    done = true;
    // Joined before the checks: they read the prober's counters, and destroying a thread that is
    // still joinable would end the program.
    prober.join();
    EXPECT_EQ(window->last_files, 100000u);
    // Without enough probes, the zero late answers expected below would prove nothing.
    EXPECT_GT(probes, 10);
    EXPECT_EQ(late, 0) << "longest answer "
                       << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()
                       << " ms";
}

} // namespace
} // namespace vek::test
