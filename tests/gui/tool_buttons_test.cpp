// The maintenance buttons run the real tools against the fake system commands
// beside this executable: each button's log lines and box, byte for byte, and
// the commands the tools started. Also the Recycle Bin action on the test
// home's real bin. These change the prefix for a while (a started Explorer,
// registry values, the bin), so they run alone.
#include "run_support.hpp"

#include "prefix_state.hpp"
#include "recycle_bin.hpp"
#include "tools_test_support.hpp"

#include "vek/shell_services.hpp"
#include "vek/tools/adapters.hpp"
#include "vek/tools/network_tools.hpp"
#include "vek/unique.hpp"

namespace vek::test {
namespace {

using Lines = std::vector<std::wstring>;

constexpr wchar_t POWER_KEY[] = L"SYSTEM\\CurrentControlSet\\Control\\Power";
constexpr wchar_t DESKTOP_KEY[] = L"Control Panel\\Desktop";

// The count comes from the adapters active right now, so the expected text follows the machine:
// with one adapter it ends in "cho 1 kết nối mạng!". A test builds its rows before its first
// click, so the number of active adapters has to hold until the DNS rows have run.
std::wstring dns_message(tools::DnsPreset preset) {
    return L"Đã áp dụng thành công " + std::wstring(tools::dns_preset_info(preset)->label) +
           L" cho " + std::to_wstring(tools::list_active_adapters().size()) + L" kết nối mạng!";
}

// Both members are built before SetUp opens the window and destroyed after TearDown has closed it,
// so the fakes are in place for as long as a button can start a command.
class ToolButtons : public WindowTest {
protected:
    void SetUp() override {
        // The base class builds the window here, so the tab can be switched only afterwards.
        WindowTest::SetUp();
        window->switch_tab(gui::TAB_TOOLS);
    }
    // The log's lines after the start-up lines, and the boxes, of one click.
    Lines click(int id) {
        // The log keeps growing over a test's clicks; the count taken before this one is what
        // separates its lines from the earlier ones.
        const std::size_t before = log_lines(window->log_hwnd).size();
        // After the call, record.boxes holds this click's boxes alone, so tests index from 0. The
        // answer in record.box_answer is left as it was and serves later clicks too.
        record.boxes.clear();
        ::PostMessageW(window->hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        // The click was posted, not sent, so its handler runs in here. The recorder answers a
        // message box at once, and no dialog holds up the loop.
        pump_messages();
        return lines_after(window->log_hwnd, before);
    }
    FakeCommands fakes;
    const StartedExplorers explorers;
};

TEST_F(ToolButtons, EachButtonLogsItsLinesAndShowsItsMessageUnderItsTitle) {
    const ScopedKeyOverride user(HKEY_CURRENT_USER);
    // A known start for the two Fast Menu rows: the first click has to find the slow value and
    // report 20 ms, the second has to report the return to 400 ms.
    write_string(HKEY_CURRENT_USER, DESKTOP_KEY, L"MenuShowDelay", L"400");
    // Saved before the write below replaces it. With the value at 0 the toggle has one possible
    // direction, on, which is what the row's message and its "powercfg -h on" expect.
    const SavedRegistryValue hibernate(HKEY_LOCAL_MACHINE, POWER_KEY, L"HibernateEnabled");
    write_dword(HKEY_LOCAL_MACHINE, POWER_KEY, L"HibernateEnabled", 0);
    const std::wstring flush = L"ipconfig /flushdns";
    // The rows run in order against one window and one registry, so their order counts: the two
    // Fast Menu rows are the same button pressed twice, and swapping them breaks both.
    const struct {
        int id;
        const wchar_t *before; // null: none
        const wchar_t *tag;
        std::wstring message; // empty: the trim's figures, checked by form
        const wchar_t *title; // null: no box
        // Empty means that the commands are not compared, not that none may run; the DNS rows
        // leave it so.
        Lines commands;       // of the fakes, when given
    } rows[] = {
        {gui::IDC_TOOL_DNS_CLOUDFLARE,
         L"[DNS] Đang cấu hình Cloudflare DNS (1.1.1.1 · 1.0.0.1)...",
         L"[DNS] ",
         dns_message(tools::DNS_PRESET_CLOUDFLARE),
         L"Cloudflare DNS",
         {}},
        {gui::IDC_TOOL_DNS_GOOGLE,
         L"[DNS] Đang cấu hình Google DNS (8.8.8.8 · 8.8.4.4)...",
         L"[DNS] ",
         dns_message(tools::DNS_PRESET_GOOGLE),
         L"Google Public DNS",
         {}},
        {gui::IDC_TOOL_DNS_ADGUARD,
         L"[DNS] Đang cấu hình AdGuard DNS Chặn Quảng Cáo (94.140.14.14)...",
         L"[DNS] ",
         dns_message(tools::DNS_PRESET_ADGUARD),
         L"AdGuard DNS",
         {}},
        {gui::IDC_TOOL_DNS_QUAD9,
         L"[DNS] Đang cấu hình Quad9 DNS Bảo Mật (9.9.9.9)...",
         L"[DNS] ",
         dns_message(tools::DNS_PRESET_QUAD9),
         L"Quad9 DNS",
         {}},
        {gui::IDC_TOOL_DNS_DHCP,
         L"[DNS] Đang khôi phục cài đặt DNS mặc định nhà mạng (DHCP)...",
         L"[DNS] ",
         dns_message(tools::DNS_PRESET_DHCP),
         L"Khôi Phục DNS",
         {}},
        {gui::IDC_TOOL_FLUSH_DNS,
         nullptr,
         L"[DNS] ",
         L"Đã làm trống và làm mới bộ nhớ đệm DNS Resolver Cache!",
         L"Flush DNS Cache",
         {flush}},
        {gui::IDC_TOOL_TRIM_MEMORY,
         L"[RAM] Đang thu hồi bộ nhớ đệm và tối ưu RAM hệ thống...",
         L"[RAM] ",
         L"",
         L"Giải Phóng RAM",
         {}},
        {gui::IDC_TOOL_ULTIMATE_PERFORMANCE,
         L"[HIỆU NĂNG] Đang mở khóa và kích hoạt Chế độ Nguồn Ultimate Performance...",
         L"[HIỆU NĂNG] ",
         L"Đã kích hoạt Chế độ Nguồn Ultimate Performance thành công!",
         L"Chế Độ Nguồn Hiệu Năng Tối Đa",
         {}},
        {gui::IDC_TOOL_FAST_MENU,
         nullptr,
         L"[GIAO DIỆN] ",
         L"Đã bật phản hồi Menu siêu tốc (20ms)! Start Menu và Menu chuột phải sẽ mở ra tức thì.",
         L"Tốc Độ Phản Hồi Menu",
         {}},
        {gui::IDC_TOOL_FAST_MENU,
         nullptr,
         L"[GIAO DIỆN] ",
         L"Đã khôi phục độ trễ Menu mặc định của Windows (400ms).",
         L"Tốc Độ Phản Hồi Menu",
         {}},
        {gui::IDC_TOOL_RESTART_EXPLORER,
         L"[EXPLORER] Đang khởi động lại Windows Explorer...",
         L"[EXPLORER] ",
         L"Đã khởi động lại Windows Explorer thành công! Thanh Taskbar và giao diện đã được làm "
         L"mới.",
         nullptr,
         {L"taskkill /f /im explorer.exe"}},
        {gui::IDC_TOOL_REBUILD_ICON_CACHE,
         L"[ICON CACHE] Đang xóa bộ nhớ đệm Icon & Thumbnail bị lỗi...",
         L"[ICON CACHE] ",
         L"Đã làm mới bộ nhớ đệm Icon & Thumbnail! Các biểu tượng ứng dụng bị trắng/lỗi đã được "
         L"sửa hoàn toàn.",
         L"Khôi Phục Icon",
         {L"taskkill /f /im explorer.exe"}},
        {gui::IDC_TOOL_TOGGLE_HIBERNATE,
         nullptr,
         L"[NGỦ ĐÔNG] ",
         L"Đã BẬT lại chế độ Ngủ Đông (Hibernate) cho máy tính.",
         L"Chế Độ Ngủ Đông (Hibernate)",
         {L"powercfg -h on"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        // The fakes' list runs on through all rows, so each row remembers where its own part
        // begins.
        const std::size_t commands_before = fakes.commands().size();
        const Lines lines = click(row.id);
        // A row with an announcement gives two lines, the others just the result. The assertion
        // also guards the indexing below from an empty or short list.
        ASSERT_EQ(lines.size(), row.before ? 2u : 1u);
        if (row.before) {
            EXPECT_EQ(lines[0], row.before);
        }
        const std::wstring &result = lines.back();
        // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
        // means that the line begins with the tag. It has to hold before the tag's length is cut
        // off in the next step.
        ASSERT_EQ(result.rfind(row.tag, 0), 0u) << "tag first";
        const std::wstring message = result.substr(std::wcslen(row.tag));
        // The trim's figures differ from run to run, so its sentence is held to its first word
        // and, further down, to being the same in the box as in the log.
        if (row.message.empty()) {
            EXPECT_EQ(message.rfind(L"Đã ", 0), 0u) << "the trim's sentence";
        } else {
            EXPECT_EQ(message, row.message);
        }
        // The Explorer restart is the row without a title: its result goes to the log and a box
        // would be an error.
        ASSERT_EQ(record.boxes.size(), row.title ? 1u : 0u);
        if (row.title) {
            EXPECT_EQ(record.boxes[0].owner, window->hwnd);
            // Compared with the logged text and not with the row, which also covers the trim,
            // whose row has no message.
            EXPECT_EQ(record.boxes[0].text, message);
            EXPECT_EQ(record.boxes[0].title, row.title);
            // The whole value is compared. MB_OK is 0, so the icon flag alone stands for a box
            // with a single OK button.
            EXPECT_EQ(record.boxes[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
        }
        if (!row.commands.empty()) {
            const Lines all = fakes.commands();
            // The tail added by this click has to equal the row's list in full. If 1 command was
            // recorded before, the comparison starts at index 1, and an extra command fails as
            // surely as a missing one.
            EXPECT_EQ(Lines(all.begin() + static_cast<std::ptrdiff_t>(commands_before), all.end()),
                      row.commands);
        }
    }
    // The messages alone would not show that the setting was really put back, so the value itself
    // is read after the second Fast Menu click.
    const auto delay = read_value(HKEY_CURRENT_USER, DESKTOP_KEY, L"MenuShowDelay");
    ASSERT_TRUE(delay);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t *>(delay->data.data())), L"400");
}

// A tool that failed says so in its message, in its own box with the
// information icon like every result, but never under a title that tells of
// success ("Reset Mạng Thành Công").
TEST_F(ToolButtons, AFailedToolIsShownInItsBoxButNeverUnderATitleOfSuccess) {
    // Hibernation starts as off, so the failing toggle is an attempt to turn it on, and its
    // message says BẬT.
    const SavedRegistryValue hibernate(HKEY_LOCAL_MACHINE, POWER_KEY, L"HibernateEnabled");
    write_dword(HKEY_LOCAL_MACHINE, POWER_KEY, L"HibernateEnabled", 0);
    const std::wstring dns_failed =
        L"Không thể cập nhật DNS. Vui lòng chạy ứng dụng dưới quyền Administrator!";
    const struct {
        int id;
        std::wstring message;
        const wchar_t *title;
    } rows[] = {
        {gui::IDC_TOOL_DNS_CLOUDFLARE, dns_failed, L"Cloudflare DNS"},
        {gui::IDC_TOOL_DNS_DHCP, dns_failed, L"Khôi Phục DNS"},
        {gui::IDC_TOOL_FLUSH_DNS,
         L"Không thể làm trống bộ nhớ đệm DNS Resolver Cache. Vui lòng chạy "
         L"ứng dụng dưới quyền Administrator!",
         L"Flush DNS Cache"},
        {gui::IDC_TOOL_RESET_NETWORK,
         L"Không thể thiết lập lại Winsock & IP Stack. Vui lòng chạy ứng dụng dưới quyền "
         L"Administrator!",
         L"Reset Mạng Thất Bại"},
        {gui::IDC_TOOL_ULTIMATE_PERFORMANCE,
         L"Không thể kích hoạt Chế độ Nguồn Ultimate Performance. Vui lòng chạy ứng dụng dưới "
         L"quyền Administrator!",
         L"Chế Độ Nguồn Hiệu Năng Tối Đa"},
        {gui::IDC_TOOL_REBUILD_ICON_CACHE, L"Không thể làm mới bộ nhớ đệm Icon & Thumbnail.",
         L"Khôi Phục Icon"},
        {gui::IDC_TOOL_TOGGLE_HIBERNATE,
         L"Không thể BẬT chế độ Ngủ Đông (Hibernate). Vui lòng chạy ứng dụng dưới quyền "
         L"Administrator!",
         L"Chế Độ Ngủ Đông (Hibernate)"},
    };
    // Set once, it holds for every command from here on, the Explorer restart after the loop
    // included.
    fakes.exit_with(1);
    record.box_answer = IDYES; // the reset's question
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        // The number of lines is left open, since some of these tools announce themselves first
        // and others do not; the last line is the result.
        const Lines lines = click(row.id);
        ASSERT_FALSE(lines.empty());
        // Cuts the tag off without knowing it: in "[DNS] Không..." the bracket is at index 4, so
        // the message starts at 6.
        EXPECT_EQ(lines.back().substr(lines.back().find(L"] ") + 2), row.message);
        ASSERT_FALSE(record.boxes.empty());
        // The last box, because the network reset asks its question in a box before the one with
        // the result.
        const AskedBox &box = record.boxes.back();
        EXPECT_EQ(box.owner, window->hwnd);
        EXPECT_EQ(box.text, row.message);
        EXPECT_EQ(box.title, row.title);
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_ICONINFORMATION));
    }
    // Without a box of its own, the Explorer restart tells it in the log alone.
    EXPECT_EQ(click(gui::IDC_TOOL_RESTART_EXPLORER),
              (Lines{L"[EXPLORER] Đang khởi động lại Windows Explorer...",
                     L"[EXPLORER] Không thể khởi động lại Windows Explorer."}));
    // click() emptied the list first, so nothing from the loop can be left in it.
    EXPECT_TRUE(record.boxes.empty());
}

TEST_F(ToolButtons, TheNetworkResetAsksFirstAndAFailureIsShownAsOne) {
    record.box_answer = IDNO;
    // Refusing leaves no line at all: the announcement too has to wait for the answer Yes.
    EXPECT_TRUE(click(gui::IDC_TOOL_RESET_NETWORK).empty());
    ASSERT_EQ(record.boxes.size(), 1u);
    EXPECT_EQ(record.boxes[0].text,
              L"Bạn có chắc chắn muốn Reset Card Mạng & Winsock không?\n\nThao tác này sẽ thiết "
              L"lập lại toàn bộ ngăn xếp IP và khôi phục kết nối mạng ổn định.");
    EXPECT_EQ(record.boxes[0].title, L"Xác Nhận Reset Mạng");
    EXPECT_EQ(record.boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    // Nothing was clicked before this in the test, so the whole list can be checked, not just a
    // tail.
    EXPECT_TRUE(fakes.commands().empty());

    const struct {
        int exit_code;
        const wchar_t *message;
        const wchar_t *title;
        UINT flags;
    } cases[] = {
        {0, L"Đã thiết lập lại (Reset) hoàn toàn Winsock & IP Stack. Mạng đã được tối ưu!",
         L"Reset Mạng Thành Công", MB_ICONINFORMATION},
        {1,
         L"Không thể thiết lập lại Winsock & IP Stack. Vui lòng chạy ứng dụng dưới quyền "
         L"Administrator!",
         L"Reset Mạng Thất Bại", MB_ICONINFORMATION},
    };
    record.box_answer = IDYES;
    for (const auto &c : cases) {
        fakes.exit_with(c.exit_code);
        EXPECT_EQ(click(gui::IDC_TOOL_RESET_NETWORK),
                  (Lines{L"[MẠNG] Đang thiết lập lại Winsock & TCP/IP stack...",
                         std::wstring(L"[MẠNG] ") + c.message}));
        // Box 0 is the question again and box 1 the result; click() dropped the boxes of the
        // previous case.
        ASSERT_EQ(record.boxes.size(), 2u);
        EXPECT_EQ(record.boxes[1].text, c.message);
        EXPECT_EQ(record.boxes[1].title, c.title);
        EXPECT_EQ(record.boxes[1].flags, c.flags);
    }
    // The refused click started nothing, so all six belong to the two accepted resets, the failing
    // one included.
    EXPECT_EQ(fakes.commands().size(), 6u);
}

using RealRecycleBin = WindowTest;

TEST_F(RealRecycleBin, ARecycledFileIsCountedAskedForAndEmptiedThenTheBinIsEmpty) {
    // The question names the total of the bin, so anything already in it would change the expected
    // "1 tệp (2.00 KB)". The 2048 bytes written below are 2048 / 1024 = 2.00 KB.
    start_from_an_empty_bin();
    TempDir dir;
    write_file(dir / L"bỏ đi.txt", 2048);
    move_to_recycle_bin(dir / L"bỏ đi.txt");
    record.box_answer = IDYES;
    const std::size_t before = log_lines(window->log_hwnd).size();
    command(window->hwnd, gui::IDC_EMPTY_RECYCLE_BIN);
    ASSERT_EQ(record.boxes.size(), 2u);
    EXPECT_EQ(record.boxes[0].text, L"Thùng rác đang chứa 1 tệp (2.00 KB).\nBạn có chắc chắn "
                                    L"muốn dọn sạch thùng rác vĩnh viễn không?");
    EXPECT_EQ(record.boxes[1].title, L"Thành Công");
    EXPECT_EQ(lines_after(window->log_hwnd, before),
              Lines{L"[THÙNG RÁC] Đã dọn sạch thùng rác thành công!"});
    EXPECT_EQ(window->status_files, 1u);
    EXPECT_EQ(window->status_bytes, 2048u);
    EXPECT_EQ(utils::query_recycle_bin().item_count, 0);

    // command() is called directly here, without the clearing that click() does, so the first
    // round's two boxes must go by hand.
    record.boxes.clear();
    command(window->hwnd, gui::IDC_EMPTY_RECYCLE_BIN);
    // An empty bin gives a notice straight away, with no question before it.
    ASSERT_EQ(record.boxes.size(), 1u);
    EXPECT_EQ(record.boxes[0].title, L"Thông Báo");
    // `before` still dates from ahead of the first round, so the list holds both rounds' lines and
    // the last is the new one.
    EXPECT_EQ(lines_after(window->log_hwnd, before).back(),
              L"[THÙNG RÁC] Thùng rác hiện đang trống.");
}

// Wine's empty answers success and leaves a folder in the bin: the log and the
// error box say what stayed, the header what went.
TEST_F(RealRecycleBin, WhatTheEmptyLeavesInTheBinIsToldWithItsCountAndSize) {
    start_from_an_empty_bin();
    TempDir dir;
    write_file(dir / L"bỏ đi.txt", 2048);
    move_to_recycle_bin(dir / L"bỏ đi.txt");
    // Added beside the file, it makes two items but adds no bytes, hence "2 tệp (2.00 KB)" in the
    // question and "1 tệp (0 B)" in what is left.
    const FolderThatStaysInTheBin folder;
    record.box_answer = IDYES;
    const std::size_t before = log_lines(window->log_hwnd).size();
    command(window->hwnd, gui::IDC_EMPTY_RECYCLE_BIN);
    const std::wstring left = L"Không thể làm trống thùng rác: còn 1 tệp (0 B) chưa được xoá.";
    ASSERT_EQ(record.boxes.size(), 2u);
    EXPECT_EQ(record.boxes[0].text, L"Thùng rác đang chứa 2 tệp (2.00 KB).\nBạn có chắc chắn "
                                    L"muốn dọn sạch thùng rác vĩnh viễn không?");
    EXPECT_EQ(record.boxes[1].text, left);
    EXPECT_EQ(record.boxes[1].title, L"Lỗi");
    EXPECT_EQ(record.boxes[1].flags, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(lines_after(window->log_hwnd, before), Lines{L"[THÙNG RÁC] " + left});
    // The difference between before and after: 2 items less 1 left is 1, and 2048 bytes less 0 is
    // 2048.
    EXPECT_EQ(window->status_files, 1u);
    EXPECT_EQ(window->status_bytes, 2048u);
    EXPECT_EQ(window->status_text, L"Đã làm trống một phần thùng rác");
    EXPECT_EQ(utils::query_recycle_bin().item_count, 1);
}

} // namespace
} // namespace vek::test
