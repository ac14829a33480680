// The shipped vek-cleaner.exe: started as a process it opens its window and
// ends with 0 when the window is closed, and a scan, its details and the
// report work as a user drives them; its resources are the icon group of the
// other programs, the logo and the manifest.
#include "prefix_state.hpp"
#include "process_runner.hpp"
#include "program_resources.hpp"
#include "temp_tree.hpp"
#include "test_locks.hpp"
#include "window_fixture.hpp"
#include "window_search.hpp"

#include "main_window.hpp"

#include "vek/system_folders.hpp"
#include "vek/text.hpp"
#include "vek/unique.hpp"
#include "vek/unique_gui.hpp"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <filesystem>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace vek::test {
namespace {

// Two tests run the built program as a separate process and work on it only from outside: its
// windows are found by process id and class, its buttons pressed with posted messages, its
// controls read by their ids. The window searches hand a small struct through EnumWindows, whose
// callback can capture nothing. StartedProgram holds the process for the length of a test, and its
// exit code is read after WM_CLOSE is posted. The other three tests start nothing and only read
// resources out of the executables.
struct Search {
    DWORD process_id;
    HWND found = nullptr;
};

// Answers the first visible top-level window with the right process and class, or null while there
// is none, so a caller has to poll. A window that is created but not yet shown does not count.
HWND main_window_of(DWORD process_id) {
    Search search{process_id};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            // A lambda becomes a plain function pointer only without captures, so the struct's
            // address travels in the LPARAM. It stays valid because EnumWindows returns before the
            // struct goes out of scope.
            auto *search = reinterpret_cast<Search *>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            // Zeroed, so a failed GetClassNameW leaves an empty name that matches nothing.
            wchar_t class_name[64] = {};
            ::GetClassNameW(window, class_name, 64);
            if (owner == search->process_id && std::wstring(class_name) == gui::MAIN_WINDOW_CLASS &&
                ::IsWindowVisible(window)) {
                search->found = window;
                // FALSE ends the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Counts hidden windows too, unlike main_window_of, so a second dialog is noticed even before it
// is shown.
int windows_of_class(DWORD process_id, const wchar_t *class_name) {
    struct Count {
        DWORD process_id;
        const wchar_t *class_name;
        int found = 0;
    } count{process_id, class_name};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *count = reinterpret_cast<Count *>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            // The view makes this a comparison of characters; two bare pointers would compare
            // addresses.
            if (owner == count->process_id && std::wstring_view(name) == count->class_name)
                ++count->found;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.found;
}

// vek-cleaner.exe started in a working folder of its own (no assets/logo.png
// there); a test that fails part way does not leave it running.
class StartedProgram {
public:
    // A failed start is recorded as a test failure and leaves process_ empty and id_ zero; the
    // destructor and exit_code both check process_ before they use it.
    StartedProgram() {
        require_lock("display");
        // CreateProcessW may write into its command line, so it gets a mutable string's buffer.
        // The path is quoted because it may contain spaces.
        std::wstring command = quote_argument((executable_folder() / L"vek-cleaner.exe").wstring());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              working_.path().c_str(), &startup, &started)) {
            ADD_FAILURE() << "CreateProcessW: " << ::GetLastError();
            return;
        }
        // The process handle is kept for waiting and for the exit code; the thread handle is not
        // needed and is closed at once.
        process_.reset(started.hProcess);
        ::CloseHandle(started.hThread);
        id_ = started.dwProcessId;
    }
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;
    ~StartedProgram() {
        // A wait of zero milliseconds only asks whether the process still runs, so one that has
        // ended by itself is not terminated.
        if (process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT)
            ::TerminateProcess(process_.get(), 99);
    }

    DWORD id() const { return id_; }
    // The exit code once the process ends within 20 s; 99 otherwise.
    DWORD exit_code() const {
        // 99 also stands for a process that never started or did not end in time, so a test that
        // expects 0 fails in each of these cases.
        DWORD code = 99;
        if (process_ && ::WaitForSingleObject(process_.get(), 20000) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(process_.get(), &code);
        return code;
    }

private:
    // Declared first, so the folder exists before the constructor's body starts the process in it,
    // and is destroyed after the process handle has been closed.
    TempDir working_;
    win::unique_handle process_;
    DWORD id_ = 0;
};

TEST(Program, StartsItsWindowAndEndsWithZeroWhenTheWindowIsClosed) {
    const StartedProgram program;
    HWND window = nullptr;
    // 300 rounds of 50 ms make the 15 s named in the failure message; the loop ends early once the
    // window is found.
    for (int i = 0; i < 300 && !window; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = main_window_of(program.id());
    }
    ASSERT_NE(window, nullptr) << "no window within 15 s";
    EXPECT_EQ(window_text(window),
              L"VEK Junk Varuvid Pro - Dọn Rác & Tối Ưu Hệ Thống (vekvaruvid.vn)");
    EXPECT_EQ(window_text(::GetDlgItem(window, 1001)), L"QUÉT RÁC");
    RECT outer{};
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 940);
    EXPECT_EQ(outer.bottom - outer.top, 730);
    // The start-up lines are in its log.
    const HWND log = ::GetDlgItem(window, 1202);
    EXPECT_EQ(::SendMessageW(log, EM_GETLINECOUNT, 0, 0), 4); // three lines and the empty last

    // Posted, not sent: the call returns at once and exit_code does the waiting.
    ASSERT_TRUE(::PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(program.exit_code(), 0u);
}

// The shipped program driven as a user would: a scan that finds an old file
// in the temporary folder, the details of the run, the report on the Desktop.
TEST(Program, ScanThenDetailsThenReportOnTheDesktop) {
    require_lock("known_folders"); // the report goes to the profile's Desktop
    TempDir junk_folder;
    const std::filesystem::path junk = junk_folder.path() / L"bỏ đi 🧹.tmp";
    // 4096 bytes appear in the report as 4.00 KB, which the check of the item line relies on.
    write_file(junk, 4096);
    set_age(junk, std::chrono::hours(72));
    // A child process gets its environment when it is created, so both variables must be set
    // before StartedProgram is constructed. Both are set because the system's temporary folder
    // lookup tries TMP first and TEMP after it.
    const EnvironmentOverride tmp(L"TMP", junk_folder.path().wstring());
    const EnvironmentOverride temp(L"TEMP", junk_folder.path().wstring());
    const std::filesystem::path report =
        utils::user_profile_dir() / L"Desktop" / L"VEK_Cleaner_Report.txt";
    // A report left by an earlier run would satisfy the wait for a non-empty file further down, so
    // it goes first.
    std::filesystem::remove(report);

    const StartedProgram program;
    const HWND window = wait_for_window(program.id(), gui::MAIN_WINDOW_CLASS);
    ASSERT_NE(window, nullptr);

    // Posts what a button sends to its parent: the id in the low word, BN_CLICKED in the high word
    // and the control's handle. A sent message would block the test for as long as the handler
    // sits in a modal dialog or box.
    const auto click = [](HWND owner, int id) {
        ASSERT_TRUE(::PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(owner, id))));
    };
    click(window, 1001); // QUÉT RÁC
    const HWND log = ::GetDlgItem(window, 1202);
    bool done = false;
    // Waits up to 1200 times 50 ms, which is 60 s, for both signs of the end: the summary line in
    // the log and control 1002 enabled. The text alone would not show that the window takes
    // commands again.
    for (int i = 0; i < 1200 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        done = window_text(log).find(L">>> TỔNG KẾT: Có thể giải phóng") != std::wstring::npos &&
               ::IsWindowEnabled(::GetDlgItem(window, 1002));
    }
    ASSERT_TRUE(done) << "the scan did not end within 60 s:\n"
                      << utils::to_utf8_lossy(window_text(log));
    EXPECT_TRUE(std::filesystem::exists(junk)); // a scan deletes nothing

    click(window, 1009); // Xem Chi Tiết
    const HWND dialog = wait_for_window(program.id(), L"VEKDetailsDialogClass");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(window));
    const HWND list = ::GetDlgItem(dialog, 3001);
    EXPECT_GE(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
    // The disabled window still gets a posted click: it opens no second dialog.
    click(window, 1009);
    // Gives the posted click time to be handled; counting at once could miss a second dialog that
    // is about to open.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(windows_of_class(program.id(), L"VEKDetailsDialogClass"), 1);
    EXPECT_FALSE(::IsWindowEnabled(window));

    click(dialog, 3003); // Xuất Báo Cáo (.txt)
    const HWND box = wait_for_window(program.id(), L"#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(::GetWindow(box, GW_OWNER), dialog);
    EXPECT_EQ(window_text(box), L"Xuất Báo Cáo Hoàn Tất");
    ASSERT_TRUE(::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0));

    std::string bytes;
    // The export runs in the other process, so the file is polled for up to 5 s until it exists
    // and has content.
    for (int i = 0; i < 100 && bytes.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (std::filesystem::exists(report))
            bytes = read_text(report);
    }
    // Takes off the UTF-8 byte order mark, three bytes, so that the text begins with the line of
    // 58 equals signs.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    EXPECT_TRUE(bytes.starts_with(std::string(58, '=') + "\r\n")) << bytes.substr(0, 80);
    // The run was only a scan, so the item is marked as waiting, not as cleaned; 4096 / 1024 gives
    // 4.00 KB.
    EXPECT_NE(bytes.find("[CHỜ DỌN] [4.00 KB] " + utils::to_utf8_lossy(junk.wstring()) + "\r\n"),
              std::string::npos)
        << bytes;

    click(dialog, 3004); // Đóng
    // The close click was only posted, so the dialog's handle is polled for up to 5 s until it is
    // no longer a window.
    for (int i = 0; i < 100 && ::IsWindow(dialog); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_TRUE(::IsWindowEnabled(window));
    ASSERT_TRUE(::PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(program.exit_code(), 0u);
    // The report lies on the profile's Desktop, outside the test's temporary folders, so nothing
    // else here removes it.
    std::filesystem::remove(report);
}

#pragma pack(push, 2)
// One entry of an icon group as stored in the resource, 14 bytes: 4 + 2 + 2 + 4 + 2. With default
// packing the compiler would pad it to 16, and both the size check and the offsets of the later
// entries would be wrong.
struct GroupIconEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(Program, IconGroupIsTheConsoleProgramsImageForImage) {
    const ProgramResources gui_image(executable_folder() / L"vek-cleaner.exe");
    const ProgramResources cli_image(executable_folder() / L"vek-cleaner-cli.exe");
    ASSERT_NE(gui_image.module(), nullptr);
    ASSERT_NE(cli_image.module(), nullptr);
    const std::string_view group = gui_image.find(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    // A 6-byte header and six entries of 14 bytes, 90 in all. The check also keeps the copies
    // below inside the data.
    ASSERT_EQ(group.size(), 6 + 6 * sizeof(GroupIconEntry));
    EXPECT_EQ(group, cli_image.find(MAKEINTRESOURCEW(101), RT_GROUP_ICON));
    for (int i = 0; i < 6; ++i) {
        GroupIconEntry entry;
        // Entry i starts at 6 + i * 14, so the last one covers bytes 76 to 89. It is copied out
        // because the resource data need not be aligned for the struct.
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        // The group holds only sizes and ids; the pictures are separate RT_ICON resources, so
        // equal groups alone would not prove equal images.
        const std::string_view image = gui_image.find(MAKEINTRESOURCEW(entry.id), RT_ICON);
        EXPECT_EQ(image.size(), entry.bytes);
        EXPECT_EQ(image, cli_image.find(MAKEINTRESOURCEW(entry.id), RT_ICON)) << i;
    }
}

TEST(Program, ManifestRunsAsInvokerWithoutUiAccessAndDeclaresNothingElse) {
    const ProgramResources image(executable_folder() / L"vek-cleaner.exe");
    // Windows looks for an executable's manifest under resource id 1.
    const std::string_view manifest = image.find(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"),
              std::string_view::npos);
    // A plain substring search, so one of these words inside an XML comment of the manifest would
    // fail the test as well.
    for (const char *absent : {"dependency", "Common-Controls", "dpiAware", "dpiAwareness",
                               "requireAdministrator", "highestAvailable"})
        EXPECT_EQ(manifest.find(absent), std::string_view::npos) << absent;
}

TEST(Program, LogoIsATransparentPngOf1024By682WithLightLetters) {
    const ProgramResources image(executable_folder() / L"vek-cleaner.exe");
    const std::string_view logo = image.find(MAKEINTRESOURCEW(102), RT_RCDATA);
    // 33 bytes are the 8-byte signature and the whole IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum), so the fixed offsets read below are in range.
    ASSERT_GT(logo.size(), 33u);
    EXPECT_EQ(logo.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(logo.substr(12, 4), "IHDR");
    // Width and height are big-endian: 0x0400 is 1024 and 0x02AA is 682. The length 8 must be
    // given, as the literal would otherwise end at its first zero byte.
    EXPECT_EQ(logo.substr(16, 8), std::string_view("\0\0\x04\0\0\0\x02\xaa", 8)); // 1024 x 682
    EXPECT_EQ(logo[25], 6); // colour type: RGBA

    // GDI+ must be running before a Bitmap is made and until it is gone. The inner block destroys
    // the bitmap first, before the stream and this token.
    const win::unique_gdiplus_token gdiplus = win::start_gdiplus();
    win::com_ptr<IStream> stream(::SHCreateMemStream(reinterpret_cast<const BYTE *>(logo.data()),
                                                     static_cast<UINT>(logo.size())));
    ASSERT_TRUE(stream);
    {
        Gdiplus::Bitmap bitmap(stream.get());
        ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
        Gdiplus::Color corner, centre_of_e;
        bitmap.GetPixel(2, 2, &corner);
        EXPECT_EQ(corner.GetA(), 0);
        int opaque_white = 0, light_blue = 0;
        // Every third pixel both ways gives 228 rows by 342 columns, 77,976 samples, of which more
        // than 1000 must be found for each colour.
        for (UINT y = 0; y < 682; y += 3) {
            for (UINT x = 0; x < 1024; x += 3) {
                Gdiplus::Color pixel;
                bitmap.GetPixel(x, y, &pixel);
                if (pixel.GetA() > 250 && pixel.GetR() > 245 && pixel.GetG() > 245 &&
                    pixel.GetB() > 245)
                    ++opaque_white;
                // No pixel counts twice: white needs red above 245, light blue needs red below
                // 200.
                if (pixel.GetA() > 100 && pixel.GetB() > 200 && pixel.GetR() < 200)
                    ++light_blue;
            }
        }
        EXPECT_GT(opaque_white, 1000);
        EXPECT_GT(light_blue, 1000);
    }
}

} // namespace
} // namespace vek::test
