// Module runs with modules of the test's own: the whole sequence of the
// worker's posts as the window received them, the options each module got,
// what the run leaves in the details and the last-run totals, stops, a
// failing module, a thread that cannot start, and a start while busy.
#include "run_support.hpp"

#include "runs.hpp"
#include "worker_messages.hpp"

#include "vek/directory_walk.hpp"

#include "file_batch.hpp"
#include "temp_tree.hpp"

#include <commctrl.h>

#include <new>
#include <stdexcept>
#include <utility>
#include <system_error>

namespace vek::test {
namespace {

using gui::IDC_CHECK_APP_CACHE;
using gui::IDC_CHECK_BROWSER_CACHE;
using gui::IDC_CHECK_PATTERN_FILES;
using gui::IDC_CHECK_RECYCLE_BIN;
using gui::IDC_CHECK_SYSTEM_TEMP;
using gui::IDC_CHECK_WINDOWS_CACHE;
using gui::IDC_SCAN;
using Posts = std::vector<std::wstring>;

// The boxes of positions 1 to 6.
constexpr int BOXES[] = {IDC_CHECK_SYSTEM_TEMP, IDC_CHECK_WINDOWS_CACHE, IDC_CHECK_BROWSER_CACHE,
                         IDC_CHECK_APP_CACHE,   IDC_CHECK_RECYCLE_BIN,   IDC_CHECK_PATTERN_FILES};

// Pressing stop writes this line straight into the log and not through a worker post, so the tests
// look for it in the log and not among the recorded posts.
const std::wstring STOP_LINE =
    L"[HỆ THỐNG] Đang gửi yêu cầu DỪNG thao tác... Vui lòng chờ giây lát.";

// Runs the real window with fake modules in its engine. A derived fixture fills answers, fakes or
// start_thread first and then calls this SetUp, because the window takes its services when it is
// created.
class ModuleRun : public WindowTest {
protected:
    void SetUp() override {
        // A derived fixture may have built an engine of its own, for example one with three
        // modules; that one is kept.
        if (!fakes)
            fakes = fake_engine(answers);
        adjust_services = [this](gui::WindowServices &services) {
            // The lambda holds its own shared pointer, so the test can look into the same modules
            // that the window's engine runs.
            services.make_engine = [fakes = fakes] { return fakes->parts(); };
            // An empty function keeps the starter that is already in the services.
            if (start_thread)
                services.start_thread = start_thread;
        };
        WindowTest::SetUp();
        // The recorder needs the window handle, so it comes after the window is open.
        recorder = std::make_unique<PostRecord>(window->hwnd);
    }
    void TearDown() override {
        // A test that failed half-way leaves no module waiting.
        release = true;
        // The window is missing if the set-up failed. Otherwise the run is stopped and waited for
        // while the window can still take its posts, and only then do the recorder and the window
        // go.
        if (window) {
            window->cancel_requested = true;
            wait_for_run(*window);
        }
        recorder.reset();
        WindowTest::TearDown();
    }

    // Ticks exactly the boxes of `positions` (1 to 6).
    void tick_only(std::initializer_list<int> positions) {
        // Clearing first makes the result independent of the boxes ticked at creation. BM_SETCHECK
        // only sets the state and does not act as a click.
        for (int box : BOXES)
            ::SendMessageW(control(box), BM_SETCHECK, BST_UNCHECKED, 0);
        // Positions count from 1, so {2, 5} ticks BOXES[1] and BOXES[4].
        for (int position : positions)
            ::SendMessageW(control(BOXES[position - 1]), BM_SETCHECK, BST_CHECKED, 0);
    }
    // Module `position` waits in its call until `release`, and says it came.
    void hold(int position) {
        // The hook runs on the worker thread. It sets entered so that the test knows the module is
        // inside its call, then polls release every 2 ms. It does not look at the stop flag, so a
        // test can request a stop and still decide when the module returns.
        fakes->modules[position - 1]->hook = [this, position](const utils::ScanOptions &) {
            entered = true;
            while (!release)
                ::Sleep(2);
            // The hook supplies the module's result itself, so the prepared answer is handed out
            // here; a position without one gets empty stats.
            return answers.size() >= static_cast<std::size_t>(position) ? answers[position - 1]
                                                                        : utils::ModuleStats{};
        };
    }
    // Starts a run, waits for its end and answers everything the window received, which makes it
    // fit for runs that need no action in between.
    Posts run(bool do_clean) {
        window->start_module_run(do_clean);
        wait_for_run(*window);
        return recorder->posts();
    }

    std::vector<utils::ModuleStats> answers;
    std::shared_ptr<FakeEngine> fakes;
    gui::ThreadStart start_thread;
    std::unique_ptr<PostRecord> recorder;
    // Written on one thread and polled on the other, hence atomic, like release.
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
};

// The share is cut off and not rounded: 4 of 6 is 66.67 and gives 66, while 3 of 3 must still
// reach a full 100.
TEST(ProgressPosition, SinglePrecisionShareTruncated) {
    const struct {
        std::size_t position, count;
        int expected;
    } cases[] = {{1, 6, 16}, {2, 6, 33}, {3, 6, 50},  {4, 6, 66}, {5, 6, 83},  {6, 6, 100},
                 {1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {1, 7, 14}, {7, 7, 100}, {1, 1, 100}};
    for (const auto &c : cases)
        EXPECT_EQ(gui::progress_position(c.position, c.count), c.expected)
            << c.position << "/" << c.count;
}

// Counts its own instances, so a test sees who freed it.
struct CountedPayload {
    // Goes up and down with each payload, so 0 means freed and 1 means still owned by somebody.
    static inline int alive = 0;
    CountedPayload() { ++alive; }
    ~CountedPayload() { --alive; }
};

TEST(PostOwned, APayloadBelongsToTheWindowOnlyAfterASuccessfulPost) {
    LPARAM handed = 0;
    // Plays a queue that takes the message, keeping the pointer so that the test can free it
    // later.
    const auto succeeds = [&](UINT, WPARAM, LPARAM lparam) {
        handed = lparam;
        return TRUE;
    };
    const auto fails = [](UINT, WPARAM, LPARAM) { return FALSE; };
    EXPECT_FALSE(gui::post_owned(fails, gui::WM_APP_LOG, std::make_unique<CountedPayload>()));
    // After a refused post the payload is still the sender's and is freed there, so nothing leaks.
    EXPECT_EQ(CountedPayload::alive, 0);
    EXPECT_TRUE(gui::post_owned(succeeds, gui::WM_APP_LOG, std::make_unique<CountedPayload>()));
    // After an accepted post the sender must have let go of it; freeing it here as well would
    // leave the receiver a dangling pointer.
    EXPECT_EQ(CountedPayload::alive, 1);
    delete reinterpret_cast<CountedPayload *>(handed); // as the window does
    EXPECT_EQ(CountedPayload::alive, 0);

    // The real call to a window that no longer exists.
    HWND gone =
        ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(gone);
    ::DestroyWindow(gone);
    const auto real = [gone](UINT message, WPARAM wparam, LPARAM lparam) {
        return ::PostMessageW(gone, message, wparam, lparam);
    };
    // PostMessageW fails for a destroyed window, so the payload has to be freed by the sender
    // again.
    EXPECT_FALSE(gui::post_owned(real, gui::WM_APP_LOG, std::make_unique<CountedPayload>()));
    EXPECT_EQ(CountedPayload::alive, 0);
}

// Windows drops the queued messages of a destroyed window, and the payloads they point to would be
// lost with them. The window therefore has to take its queued posts during destruction, in order,
// and refuse posts from then on.
TEST_F(ModuleRun, LinesQueuedWhenTheWindowIsDestroyedAreAppliedAndLaterPostsRefused) {
    const auto post = [&](UINT message, WPARAM wparam, LPARAM lparam) {
        return window->post_from_worker(message, wparam, lparam);
    };
    ASSERT_TRUE(gui::post_owned(post, gui::WM_APP_LOG, std::make_unique<std::wstring>(L"một")));
    ASSERT_TRUE(
        gui::post_owned(post, gui::WM_APP_STATUS,
                        std::make_unique<gui::StatusUpdate>(gui::StatusUpdate{1, 2, L"hai"})));
    ::DestroyWindow(window->hwnd); // nothing pumped before
    EXPECT_EQ(recorder->posts(), (Posts{L"LOG một", L"STATUS 1 2 hai"}));
    EXPECT_EQ(window->status_text, L"hai");
    EXPECT_FALSE(gui::post_owned(post, gui::WM_APP_LOG, std::make_unique<std::wstring>(L"ba")));
    // A message without a payload is refused in the same way.
    EXPECT_FALSE(window->post_from_worker(gui::WM_APP_BUSY, 0, 0));
}

class ModuleScan : public ModuleRun {
protected:
    void SetUp() override {
        // The five modules ticked at creation add up to 2 + 0 + 1 + 3 + 1 = 7 files and 1536 + 0 +
        // 10 + 3145728 + 1 = 3147275 bytes. The sixth answers 7 and 7, which would show in the
        // totals if it ran unticked.
        answers = {scan_stats(2, 1536),        scan_stats(0, 0), scan_stats(1, 10),
                   scan_stats(3, 3 * 1048576), scan_stats(1, 1), scan_stats(7, 7)};
        // The two sizes add up to the 1536 bytes of the first answer.
        answers[0].items = {item(L"C:\\a\\one.tmp", 1000, "M1"),
                            item(L"C:\\a\\two.tmp", 536, "M1")};
        answers[2].items = {item(L"C:\\c\\three.log", 10, "M3")};
        answers[0].errors = {"an error line that never reaches the window"};
        ModuleRun::SetUp();
    }
};

TEST_F(ModuleScan, FiveTickedModulesPostTheirStepsInOrderAndTheSummaryLast) {
    // The boxes as created: the first five ticked, the pattern box not.
    command(window->hwnd, IDC_SCAN);
    EXPECT_TRUE(window->busy.load());
    // The start sets the bar to 5 directly; the worker's posts take effect only once messages are
    // pumped, so this can be read without a race.
    EXPECT_EQ(progress_of(*window), 5);
    wait_for_run(*window);
    // Each status line shows the totals before its module runs: at M4 these are 3 files and 1536 +
    // 10 = 1546 bytes. The final status comes before BUSY 0, and the bar is filled last.
    const Posts expected{
        L"LOG === BẮT ĐẦU QUÉT XEM TRƯỚC ===",
        L"STATUS 0 0 Đang xử lý: M1",
        L"LOG [PHÁT HIỆN] M1: 2 tệp (1.50 KB)",
        L"PROGRESS 16",
        L"STATUS 2 1536 Đang xử lý: M2",
        L"LOG [PHÁT HIỆN] M2: 0 tệp (0 B)",
        L"PROGRESS 33",
        L"STATUS 2 1536 Đang xử lý: M3",
        L"LOG [PHÁT HIỆN] M3: 1 tệp (10 B)",
        L"PROGRESS 50",
        L"STATUS 3 1546 Đang xử lý: M4",
        L"LOG [PHÁT HIỆN] M4: 3 tệp (3.00 MB)",
        L"PROGRESS 66",
        L"STATUS 6 3147274 Đang xử lý: M5",
        L"LOG [PHÁT HIỆN] M5: 1 tệp (1 B)",
        L"PROGRESS 83",
        L"LOG >>> TỔNG KẾT: Có thể giải phóng 3.00 MB dung lượng (7 tệp rác). Nhấn 'Xem Chi "
        L"Tiết' để xem danh sách.",
        L"STATUS 7 3147275 Phát hiện: 7 tệp · 3.00 MB",
        L"BUSY 0",
        L"PROGRESS 100"};
    EXPECT_EQ(recorder->posts(), expected);
    EXPECT_FALSE(window->busy.load());
    EXPECT_EQ(progress_of(*window), 100);
    EXPECT_EQ(window->status_text, L"Phát hiện: 7 tệp · 3.00 MB");

    // Items are collected in module order. There are fewer of them than counted files, because the
    // totals come from the counters and not from this list.
    ASSERT_EQ(window->details.size(), 3u);
    EXPECT_EQ(window->details[0].path, L"C:\\a\\one.tmp");
    EXPECT_EQ(window->details[1].path, L"C:\\a\\two.tmp");
    EXPECT_EQ(window->details[2].path, L"C:\\c\\three.log");
    EXPECT_EQ(window->last_files, 7u);
    EXPECT_EQ(window->last_bytes, 3147275u);
    EXPECT_EQ(window->last_in_use, 0u);
    EXPECT_EQ(window->last_denied, 0u);

    for (int i = 0; i < 6; ++i) {
        const FakeModule &module = *fakes->modules[i];
        // The boxes are carried over to the modules' enabled state at the start, so the unticked
        // sixth is disabled and not called.
        EXPECT_EQ(module.is_enabled(), i < 5) << i;
        EXPECT_EQ(module.scans.load(), i < 5 ? 1 : 0) << i;
        EXPECT_EQ(module.cleans.load(), 0) << i;
    }
    const utils::ScanOptions &seen = fakes->modules[0]->seen;
    EXPECT_TRUE(seen.extensions.empty());
    EXPECT_TRUE(seen.file_names.empty());
    EXPECT_TRUE(seen.exclude_substrings.empty());
    EXPECT_EQ(seen.min_age_hours, 24u);
    EXPECT_FALSE(seen.remove_empty_dirs);
    EXPECT_TRUE(seen.record_items);
    // Every module watches the window's own flag, not a copy; that is how a stop reaches a module
    // in the middle of its call.
    EXPECT_EQ(seen.cancel_flag, &window->cancel_requested);
}

// The bar follows a module's position among all six and not among the ticked ones: 2 of 6 gives 33
// and 5 of 6 gives 83.
TEST_F(ModuleScan, OnlyTheSecondAndFifthTickedPostPositions33And83) {
    tick_only({2, 5});
    const Posts expected{L"LOG === BẮT ĐẦU QUÉT XEM TRƯỚC ===",
                         L"STATUS 0 0 Đang xử lý: M2",
                         L"LOG [PHÁT HIỆN] M2: 0 tệp (0 B)",
                         L"PROGRESS 33",
                         L"STATUS 0 0 Đang xử lý: M5",
                         L"LOG [PHÁT HIỆN] M5: 1 tệp (1 B)",
                         L"PROGRESS 83",
                         L"LOG >>> TỔNG KẾT: Có thể giải phóng 1 B dung lượng (1 tệp rác). Nhấn "
                         L"'Xem Chi Tiết' để xem danh sách.",
                         L"STATUS 1 1 Phát hiện: 1 tệp · 1 B",
                         L"BUSY 0",
                         L"PROGRESS 100"};
    EXPECT_EQ(run(false), expected);
}

TEST_F(ModuleScan, AllSixUntickedPostOnlyTheStartAndTheEndAndTheBarStaysAt5) {
    tick_only({});
    // Leftovers of an earlier run, put in so that the checks at the end show a run replaces them
    // even when it finds nothing.
    window->details.push_back(item(L"C:\\old\\run.tmp", 1, "M1"));
    window->last_in_use = 4;
    window->start_module_run(false);
    EXPECT_EQ(progress_of(*window), 5);
    wait_for_run(*window);
    const Posts expected{L"LOG === BẮT ĐẦU QUÉT XEM TRƯỚC ===",
                         L"LOG >>> TỔNG KẾT: Có thể giải phóng 0 B dung lượng (0 tệp rác). Nhấn "
                         L"'Xem Chi Tiết' để xem danh sách.",
                         L"STATUS 0 0 Phát hiện: 0 tệp · 0 B", L"BUSY 0", L"PROGRESS 100"};
    EXPECT_EQ(recorder->posts(), expected);
    for (const auto &module : fakes->modules)
        EXPECT_FALSE(module->is_enabled());
    EXPECT_TRUE(window->details.empty());
    EXPECT_EQ(window->last_files + window->last_bytes + window->last_in_use + window->last_denied,
              0u);
}

class ModuleClean : public ModuleRun {
protected:
    void SetUp() override {
        // The ticked modules 1, 2, 3 and 6 add up to 4 files and 2048 + 5 + 0 + 1 = 2054 bytes,
        // shown as 2.01 KB. The fifth argument of the second answer counts skips for other
        // reasons, which must not appear in its line.
        answers = {clean_stats(2, 2048, 1, 0), clean_stats(1, 5, 0, 0, 3), clean_stats(0, 0, 0, 2),
                   clean_stats(4, 4),          clean_stats(0, 0),          clean_stats(1, 1)};
        answers[1].items = {item(L"C:\\b\\left.tmp", 7, "M2")};
        answers[1].items[0].reason = utils::SkipReason::other;
        ModuleRun::SetUp();
    }
};

TEST_F(ModuleClean, SkipsShowOnlyForInUseAndDeniedAndReachTheSummary) {
    tick_only({1, 2, 3, 6});
    // The bracket with skips appears when either count is above zero and then shows both. M2 has
    // only skips of another kind and so gets a plain line.
    const Posts expected{
        L"LOG === BẮT ĐẦU DỌN DẸP RÁC ===",
        L"STATUS 0 0 Đang xử lý: M1",
        L"LOG [ĐÃ DỌN] M1: 2 tệp (2.00 KB) [Bỏ qua: 1 đang mở, 0 thiếu quyền]",
        L"PROGRESS 16",
        L"STATUS 2 2048 Đang xử lý: M2",
        L"LOG [ĐÃ DỌN] M2: 1 tệp (5 B)",
        L"PROGRESS 33",
        L"STATUS 3 2053 Đang xử lý: M3",
        L"LOG [ĐÃ DỌN] M3: 0 tệp (0 B) [Bỏ qua: 0 đang mở, 2 thiếu quyền]",
        L"PROGRESS 50",
        L"STATUS 3 2053 Đang xử lý: M6",
        L"LOG [ĐÃ DỌN] M6: 1 tệp (1 B)",
        L"PROGRESS 100",
        L"LOG >>> TỔNG KẾT: Đã dọn 2.01 KB (4 tệp) | Bỏ qua: 1 tệp đang mở, 2 tệp thiếu quyền.",
        L"STATUS 4 2054 Đã dọn: 2.01 KB · Bỏ qua: 1 đang mở · 2 thiếu quyền",
        L"BUSY 0",
        L"PROGRESS 100"};
    EXPECT_EQ(run(true), expected);
    EXPECT_EQ(fakes->modules[0]->cleans.load(), 1);
    EXPECT_EQ(fakes->modules[0]->scans.load(), 0);
    EXPECT_EQ(window->last_files, 4u);
    EXPECT_EQ(window->last_bytes, 2054u);
    EXPECT_EQ(window->last_in_use, 1u);
    EXPECT_EQ(window->last_denied, 2u);
    // The file left behind is still listed, although its reason is in neither the module's line
    // nor the summary.
    ASSERT_EQ(window->details.size(), 1u);
    EXPECT_EQ(window->details[0].reason, utils::SkipReason::other);
}

TEST_F(ModuleClean, TheCleanAsksFirstAndOnlyYesStartsIt) {
    // 0 is what MessageBoxW answers when it fails, so a box that could not be shown must count as
    // a refusal too.
    for (int answer : {IDNO, IDCANCEL, 0}) {
        record.box_answer = answer;
        command(window->hwnd, gui::IDC_CLEAN);
        pump_messages();
        EXPECT_FALSE(window->busy.load()) << answer;
    }
    EXPECT_TRUE(recorder->posts().empty());
    // The first 3 lines are the start-up lines; a refused clean adds nothing after them.
    EXPECT_EQ(lines_after(window->log_hwnd, 3).size(), 0u);
    record.box_answer = IDYES;
    command(window->hwnd, gui::IDC_CLEAN);
    wait_for_run(*window);
    // Three refusals and one yes, each asked exactly once.
    ASSERT_EQ(record.boxes.size(), 4u);
    for (const AskedBox &box : record.boxes) {
        EXPECT_EQ(box.owner, window->hwnd);
        EXPECT_EQ(box.text, L"Bạn có chắc chắn muốn tiến hành dọn dẹp các tệp rác và bộ nhớ đệm "
                            L"đã chọn không?");
        EXPECT_EQ(box.title, L"Xác Nhận Dọn Dẹp");
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_EQ(fakes->modules[0]->cleans.load(), 1);
    EXPECT_EQ(recorder->posts().front(), L"LOG === BẮT ĐẦU DỌN DẸP RÁC ===");
}

TEST_F(ModuleScan, AStopBetweenTwoModulesEndsWithTheStopNoticeAndThePartialTotals) {
    // Keeps the second module inside its call, so the stop is certain to arrive before the third
    // one starts.
    hold(2);
    command(window->hwnd, IDC_SCAN);
    ASSERT_TRUE(pump_until([&] { return entered.load(); }));
    command(window->hwnd, IDC_SCAN); // now the stop button
    // A fast second press arrives as a double click and must be taken as another press of the
    // button, not ignored.
    command(window->hwnd, IDC_SCAN, BN_DOUBLECLICKED);
    EXPECT_TRUE(window->cancel_requested.load());
    release = true;
    wait_for_run(*window);
    // The held module still returns its full answer, so its line and its position are posted. The
    // run sees the stop before M3, which gives the cancel line, and ends with the totals reached
    // so far.
    const Posts expected{L"LOG === BẮT ĐẦU QUÉT XEM TRƯỚC ===",
                         L"STATUS 0 0 Đang xử lý: M1",
                         L"LOG [PHÁT HIỆN] M1: 2 tệp (1.50 KB)",
                         L"PROGRESS 16",
                         L"STATUS 2 1536 Đang xử lý: M2",
                         L"LOG [PHÁT HIỆN] M2: 0 tệp (0 B)",
                         L"PROGRESS 33",
                         L"LOG [HỆ THỐNG] Người dùng đã huỷ bỏ thao tác.",
                         L"STATUS 2 1536 Đã dừng thao tác",
                         L"LOG >>> THÔNG BÁO: Thao tác đã được dừng an toàn.",
                         L"BUSY 0",
                         L"PROGRESS 100"};
    EXPECT_EQ(recorder->posts(), expected);
    // The stop line, once per press, among the posted lines.
    const std::vector<std::wstring> lines = lines_after(window->log_hwnd, 3);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), STOP_LINE), 2);
    EXPECT_EQ(fakes->modules[2]->scans.load(), 0);
    // Both items come from the first module; the third, which has one too, was never called.
    EXPECT_EQ(window->details.size(), 2u);
    EXPECT_EQ(window->last_files, 2u);
    EXPECT_EQ(window->last_bytes, 1536u);
    EXPECT_EQ(window->status_text, L"Đã dừng thao tác");
}

TEST_F(ModuleScan, AStopDuringTheLastModulesWalkKeepsItsLineWithThePartialCounts) {
    TempDir tree;
    make_files(tree / L"before", 5, L"a", L".tmp");
    make_files(tree / L"after", 5, L"b", L".tmp");
    tick_only({6});
    fakes->modules[5]->hook = [&](const utils::ScanOptions &options) {
        // A real walk of its first folder, then the test stops the run, then
        // the walk of its second folder sees the stop at its first entry.
        utils::ScanOptions any_age = options;
        // The files have just been made and would be too young for the 24 hours the run asks for.
        // The copied options still point to the same stop flag.
        any_age.min_age_hours = 0;
        utils::ModuleStats stats = utils::scan_directory(tree / L"before", any_age, false, "M6");
        entered = true;
        // Holds the module between its two walks until the stop is requested, so the second walk
        // starts with the flag already set.
        while (!options.cancel_flag->load())
            ::Sleep(2);
        utils::merge_stats(stats, utils::scan_directory(tree / L"after", any_age, false, "M6"));
        return stats;
    };
    command(window->hwnd, IDC_SCAN);
    ASSERT_TRUE(pump_until([&] { return entered.load(); }));
    command(window->hwnd, IDC_SCAN);
    wait_for_run(*window);
    // Only the 5 empty files of the first walk count. The cancel line is absent here, unlike in a
    // stop between modules, since no module was left to be passed over; the final status still
    // says stopped, and no summary follows.
    const Posts expected{L"LOG === BẮT ĐẦU QUÉT XEM TRƯỚC ===",
                         L"STATUS 0 0 Đang xử lý: M6",
                         L"LOG [PHÁT HIỆN] M6: 5 tệp (0 B)",
                         L"PROGRESS 100",
                         L"STATUS 5 0 Đã dừng thao tác",
                         L"LOG >>> THÔNG BÁO: Thao tác đã được dừng an toàn.",
                         L"BUSY 0",
                         L"PROGRESS 100"};
    EXPECT_EQ(recorder->posts(), expected);
    EXPECT_EQ(window->details.size(), 5u);
}

TEST_F(ModuleScan, AFailureEscapingAModuleIsOneLineAndTheRunGoesOn) {
    tick_only({1, 3, 4});
    // The return type is written out because a lambda that only throws would be deduced as void
    // and would not fit the hook.
    fakes->modules[2]->hook = [](const utils::ScanOptions &) -> utils::ModuleStats {
        throw std::runtime_error("escaped");
    };
    // The failed module adds nothing to the totals, which end at 2 + 3 = 5 files and 1536 +
    // 3145728 = 3147264 bytes, yet its position is still posted, so the bar moves on.
    const Posts expected{L"LOG === BẮT ĐẦU QUÉT XEM TRƯỚC ===",
                         L"STATUS 0 0 Đang xử lý: M1",
                         L"LOG [PHÁT HIỆN] M1: 2 tệp (1.50 KB)",
                         L"PROGRESS 16",
                         L"STATUS 2 1536 Đang xử lý: M3",
                         L"LOG [LỖI] M3: gặp lỗi ngoài dự kiến, bỏ qua mục này.",
                         L"PROGRESS 50",
                         L"STATUS 2 1536 Đang xử lý: M4",
                         L"LOG [PHÁT HIỆN] M4: 3 tệp (3.00 MB)",
                         L"PROGRESS 66",
                         L"LOG >>> TỔNG KẾT: Có thể giải phóng 3.00 MB dung lượng (5 tệp rác). "
                         L"Nhấn 'Xem Chi Tiết' để xem danh sách.",
                         L"STATUS 5 3147264 Phát hiện: 5 tệp · 3.00 MB",
                         L"BUSY 0",
                         L"PROGRESS 100"};
    EXPECT_EQ(run(false), expected);
    EXPECT_FALSE(window->busy.load());
    EXPECT_TRUE(::IsWindowEnabled(window->clean_hwnd));
    // Only the first module's two items are there; the one prepared for M3 was lost with its
    // result.
    EXPECT_EQ(window->details.size(), 2u);
}

TEST_F(ModuleScan, AStartWhileBusyChangesNothing) {
    hold(1);
    window->start_module_run(false);
    ASSERT_TRUE(pump_until([&] { return entered.load(); }));
    // Remembered to show later that the running thread was not replaced.
    const std::thread::id running = window->worker.get_id();
    // What a second start would change.
    ::SendMessageW(control(IDC_CHECK_APP_CACHE), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageW(control(IDC_CHECK_PATTERN_FILES), BM_SETCHECK, BST_CHECKED, 0);
    // A folder run started now must not replace this root, as the running engine shares the
    // module.
    window->pattern_module->add_root(L"C:\\kept");
    ::SendMessageW(window->progress_hwnd, PBM_SETPOS, 42, 0);
    window->start_module_run(true);
    window->start_folder_run(L"C:\\other", true);
    EXPECT_FALSE(window->cancel_requested.load());
    // The fourth module stays enabled although its box has been cleared, so the boxes were read
    // only when the first run started.
    EXPECT_TRUE(fakes->modules[3]->is_enabled());
    EXPECT_FALSE(fakes->modules[5]->is_enabled());
    EXPECT_EQ(window->pattern_module->walk_roots(),
              std::vector<std::filesystem::path>{L"C:\\kept"});
    // 42 is neither the 5 a module run sets nor the 10 a folder run sets, so either start would be
    // noticed.
    EXPECT_EQ(progress_of(*window), 42);
    EXPECT_EQ(window->worker.get_id(), running);
    release = true;
    wait_for_run(*window);
    EXPECT_EQ(fakes->modules[0]->scans.load(), 1);
    EXPECT_EQ(fakes->modules[0]->cleans.load(), 0);
    const Posts posts = recorder->posts();
    // A second run would have posted its own end.
    EXPECT_EQ(std::count(posts.begin(), posts.end(), L"BUSY 0"), 1);
}

class FewerModules : public ModuleRun {
protected:
    void SetUp() override {
        // Built before the base SetUp, which keeps an engine that is already there. The middle
        // module is disabled by hand, since this engine takes no states from the boxes.
        fakes = fake_engine({scan_stats(1, 1), scan_stats(2, 2), scan_stats(3, 3)}, 3);
        fakes->modules[1]->set_enabled(false);
        ModuleRun::SetUp();
    }
};

TEST_F(FewerModules, TheBoxesAreNotReadAndThePositionsAreOfThree) {
    // The opposite of the modules' own states: if the boxes were read, only M2 would run. Instead
    // M1 and M3 do, at 1 of 3 = 33 and 3 of 3 = 100.
    tick_only({2});
    const Posts expected{L"LOG === BẮT ĐẦU QUÉT XEM TRƯỚC ===",
                         L"STATUS 0 0 Đang xử lý: M1",
                         L"LOG [PHÁT HIỆN] M1: 1 tệp (1 B)",
                         L"PROGRESS 33",
                         L"STATUS 1 1 Đang xử lý: M3",
                         L"LOG [PHÁT HIỆN] M3: 3 tệp (3 B)",
                         L"PROGRESS 100",
                         L"LOG >>> TỔNG KẾT: Có thể giải phóng 4 B dung lượng (4 tệp rác). Nhấn "
                         L"'Xem Chi Tiết' để xem danh sách.",
                         L"STATUS 4 4 Phát hiện: 4 tệp · 4 B",
                         L"BUSY 0",
                         L"PROGRESS 100"};
    EXPECT_EQ(run(false), expected);
}

class NoThread : public ModuleRun {
protected:
    void SetUp() override {
        // Throws in place of starting a thread. The flag is read at each call, so one test can go
        // through both kinds of failure with the same window.
        start_thread = [this](std::function<void()>) -> std::thread {
            if (out_of_memory)
                throw std::bad_alloc(); // std::thread's own state could not be made
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        };
        ModuleRun::SetUp();
    }
    bool out_of_memory = false;
};

TEST_F(NoThread, AStartThatGetsNoThreadLogsOneLineAndLeavesTheBusyState) {
    // Covers both exceptions for both kinds of run, one after the other, so each round also shows
    // that the round before left the window able to start again.
    for (const auto &[memory, folder] : {std::pair{false, false}, std::pair{false, true},
                                         std::pair{true, false}, std::pair{true, true}}) {
        out_of_memory = memory;
        // Counted anew in each round, so only the lines of this start are compared.
        const std::size_t before = log_lines(window->log_hwnd).size();
        if (folder)
            window->start_folder_run(L"C:\\picked", true);
        else
            window->start_module_run(false);
        pump_messages();
        EXPECT_FALSE(window->busy.load());
        EXPECT_TRUE(::IsWindowEnabled(window->clean_hwnd));
        // No thread was made, so the member must stay empty and there is nothing to join.
        EXPECT_FALSE(window->worker.joinable());
        EXPECT_EQ(lines_after(window->log_hwnd, before),
                  std::vector<std::wstring>{
                      L"[HỆ THỐNG] Không thể khởi động luồng xử lý. Vui lòng thử lại."});
        EXPECT_EQ(progress_of(*window), folder ? 10 : 5) << "left as the start set it";
    }
    // The notice was written to the log directly; with no worker there is nobody to post.
    EXPECT_TRUE(recorder->posts().empty());
    EXPECT_EQ(fakes->modules[0]->scans.load(), 0);
}

} // namespace
} // namespace vek::test
