/*
 * Builds the surroundings an uninstall run needs and watches the program while it runs.
 * Installation copies the programs into a folder, InstallationTraces writes shortcuts and
 * uninstall keys, PathValues adds the folder to both Path values and FakeTimeout changes the
 * environment; all of this must be in place before RunningProgram starts the program.
 * RunningProgram puts it into a job, through which the commands it starts can still be listed
 * after its own end. The destructors clean up, so the order of declaration in a test decides the
 * order of cleanup.
 */
#include "uninstall_test_support.hpp"

#include "process_runner.hpp"
#include "temp_tree.hpp"
#include "test_locks.hpp"

#include <knownfolders.h>
#include <shlobj.h>

#include <stdexcept>
#include <thread>

namespace vek::test {

namespace {

constexpr const wchar_t *UNINSTALL_KEY =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VEKCleaner";
constexpr const wchar_t *MACHINE_ENVIRONMENT =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// The first match on PATH wins, so the fakes' folder goes in front and the rest stays reachable.
std::wstring with_fakes_first(const std::filesystem::path &fakes) {
    return fakes.wstring() + L";" + environment_variable(L"PATH").value_or(L"");
}

// The process id keeps test processes that run side by side apart. An old log under the same id is
// deleted, so calls() sees this run only; a failing delete usually means there was none.
std::filesystem::path fresh_log() {
    const std::filesystem::path log =
        executable_folder() / (L"fake-timeout-" + std::to_wstring(GetCurrentProcessId()) + L".log");
    DeleteFileW(log.c_str());
    return log;
}

} // namespace

std::filesystem::path installed_programs() {
    return L"C:\\Apps\\Varuvid-installed";
}

std::filesystem::path uninstall_outside() {
    return VEK_UNINSTALL_OUTSIDE;
}

// The macro's path may use forward slashes; make_preferred turns them into backslashes, as the
// program shows paths.
std::filesystem::path drive_w_folder() {
    return std::filesystem::path(VEK_UNINSTALL_DRIVE_W).make_preferred();
}

// existed_ is worked out from folder_, not from the moved-from parameter, so folder_ has to be
// initialised first. Only what was made here goes into made_, which limits what the destructor
// removes.
Installation::Installation(std::filesystem::path folder, std::vector<std::wstring> programs)
    : folder_(std::move(folder)), existed_(entry_exists(folder_)) {
    if (!existed_) {
        make_dirs(folder_);
        made_.push_back(folder_);
    }
    for (const std::wstring &program : programs) {
        const std::filesystem::path copy = folder_ / program;
        // FALSE lets the copy replace a file of the same name already in the folder.
        if (!CopyFileW((installed_programs() / program).c_str(), copy.c_str(), FALSE))
            throw std::runtime_error("cannot copy the installed program");
        made_.push_back(copy);
    }
}

// An exception leaving a destructor would end the whole test run, so failures of the cleanup are
// swallowed.
Installation::~Installation() {
    // The folder itself only when it was made here (not Downloads or V:\).
    try {
        for (const auto &path : made_)
            remove_tree(path);
        // A folder that was there before the test may have been removed by the uninstaller; it is
        // made again, empty.
        if (existed_ && !entry_exists(folder_))
            make_dirs(folder_);
    } catch (...) {
    }
}

// Maps each regular file's relative path to its contents, so two snapshots can be compared with
// ==. Folders are not recorded, so an empty sub-folder makes no difference.
FolderSnapshot snapshot(const std::filesystem::path &folder) {
    FolderSnapshot files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).wstring()] =
                read_text(entry.path());
    return files;
}

std::wstring known_folder(const KNOWNFOLDERID &id) {
    wchar_t *path = nullptr;
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        throw std::runtime_error("SHGetKnownFolderPath failed");
    // Copied before the shell's buffer is freed; the buffer belongs to the caller.
    std::wstring text = path;
    CoTaskMemFree(path);
    return text;
}

std::filesystem::path shell_folder(int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        throw std::runtime_error("SHGetFolderPathW failed");
    return buffer;
}

// Writes ten shortcuts: two names on each of two Desktops and three in each of two Start-menu
// folders. The locks come first, as these places are shared by the whole machine.
InstallationTraces::InstallationTraces(MachineKey machine_key) {
    require_lock("path_values");   // the uninstall entries
    require_lock("known_folders"); // the shortcuts on both Desktops and Start menus
    for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY})
        for (const wchar_t *name : {L"VEK Varuvid.lnk", L"VEK Varuvid CLI.lnk"})
            shortcuts_.push_back(shell_folder(csidl) / name);
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS})
        for (const wchar_t *name :
             {L"VEK Varuvid.lnk", L"VEK Varuvid CLI.lnk", L"Gỡ cài đặt VEK Varuvid.lnk"})
            shortcuts_.push_back(shell_folder(csidl) / L"VEK Varuvid" / name);
    for (const auto &shortcut : shortcuts_)
        write_text(shortcut, "shortcut");
    // This file keeps the user's Start-menu folder from being empty, while the common one holds
    // shortcuts only.
    write_text(users_own_file(), "the user's own notes");
    write_string(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, L"DisplayName", L"VEK Varuvid");
    // A registry key with a sub-key cannot be deleted by a plain RegDeleteKey, which gives the
    // tests an entry that stays.
    if (machine_key == MachineKey::with_sub_key)
        write_string(HKEY_LOCAL_MACHINE, (std::wstring(UNINSTALL_KEY) + L"\\Details").c_str(),
                     L"Version", L"1.0");
    write_string(HKEY_CURRENT_USER, UNINSTALL_KEY, L"DisplayName", L"VEK Varuvid");
}

// Results are ignored because a successful uninstall has already removed most of this.
InstallationTraces::~InstallationTraces() {
    for (const auto &shortcut : shortcuts_)
        DeleteFileW(shortcut.c_str());
    DeleteFileW(users_own_file().c_str());
    // RemoveDirectoryW takes empty folders only, so the shortcuts and the user's file have to go
    // first.
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS})
        RemoveDirectoryW((shell_folder(csidl) / L"VEK Varuvid").c_str());
    // Deletes the key with its sub-keys, which the with_sub_key form needs.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
    RegDeleteTreeW(HKEY_CURRENT_USER, UNINSTALL_KEY);
}

std::vector<std::filesystem::path> InstallationTraces::shortcuts_left() const {
    std::vector<std::filesystem::path> left;
    for (const auto &shortcut : shortcuts_)
        if (entry_exists(shortcut))
            left.push_back(shortcut);
    return left;
}

std::filesystem::path InstallationTraces::user_start_menu_folder() const {
    return shell_folder(CSIDL_PROGRAMS) / L"VEK Varuvid";
}

std::filesystem::path InstallationTraces::users_own_file() const {
    return user_start_menu_folder() / L"Ghi chú của tôi.txt";
}

bool InstallationTraces::machine_key_exists() const {
    return key_exists(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
}

bool InstallationTraces::user_key_exists() const {
    return key_exists(HKEY_CURRENT_USER, UNINSTALL_KEY);
}

std::wstring InstallationTraces::machine_key_name() {
    return std::wstring(L"HKEY_LOCAL_MACHINE\\") + UNINSTALL_KEY;
}

// A missing value and an empty one both give an empty text; callers that must tell them apart look
// at the optional.
std::wstring value_text(const std::optional<RegistryValue> &value) {
    if (!value)
        return {};
    // The size is in bytes: "C:\" stored with its terminator has 8 bytes, which gives 4
    // characters, cut to 3 below. Data without a terminator is kept whole, since find then returns
    // npos.
    std::wstring text(reinterpret_cast<const wchar_t *>(value->data.data()),
                      value->data.size() / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

// The two saved_ members are constructed before the body, and so before the values they name are
// rewritten.
PathValues::PathValues(const std::filesystem::path &folder)
    : saved_machine_(HKEY_LOCAL_MACHINE, MACHINE_ENVIRONMENT, L"Path"),
      saved_user_(HKEY_CURRENT_USER, L"Environment", L"Path") {
    require_lock("path_values");
    const auto machine_value = machine();
    // A missing value reads as empty and throws just below, which is why machine_value can be
    // dereferenced after the check.
    machine_before_ = value_text(machine_value);
    // The uninstaller also drops empty entries: the expected value must have none.
    if (machine_before_.empty() || machine_before_.find(L";;") != std::wstring::npos ||
        machine_before_.front() == L';' || machine_before_.back() == L';')
        throw std::runtime_error("the machine's Path has empty entries");
    // Keeps the value's registry type, so an expandable Path stays expandable.
    write_string(HKEY_LOCAL_MACHINE, MACHINE_ENVIRONMENT, L"Path",
                 machine_before_ + L";" + folder.wstring(), machine_value->type);
    // The user's value is made harder on purpose: the folder ends in a backslash and two
    // semicolons follow, as in "...;C:\Apps\VEK Varuvid\;;".
    write_string(HKEY_CURRENT_USER, L"Environment", L"Path",
                 std::wstring(USER_WITHOUT_FOLDER) + L";" + folder.wstring() + L"\\;;", REG_SZ);
    // Read back as stored, type and bytes, as the state an untouched value must still have.
    machine_at_start_ = machine();
    user_at_start_ = user();
}

std::optional<RegistryValue> PathValues::machine() const {
    return read_value(HKEY_LOCAL_MACHINE, MACHINE_ENVIRONMENT, L"Path");
}

std::optional<RegistryValue> PathValues::user() const {
    return read_value(HKEY_CURRENT_USER, L"Environment", L"Path");
}

// log_ is used for the variable, so it must be initialised before log_variable_. Both variables
// reach the programs started afterwards by inheritance.
FakeTimeout::FakeTimeout()
    : log_(fresh_log()), path_(L"PATH", with_fakes_first(executable_folder() / L"fakes")),
      log_variable_(L"VEK_FAKE_LOG", log_.wstring()) {}

// The log holds UTF-16 text with a line feed after each call. A last line without one is left out:
// "a\nb\nc" gives a and b.
std::vector<std::wstring> FakeTimeout::calls() const {
    if (!entry_exists(log_))
        return {};
    const std::string bytes = read_text(log_);
    const std::wstring text(reinterpret_cast<const wchar_t *>(bytes.data()),
                            bytes.size() / sizeof(wchar_t));
    std::vector<std::wstring> lines;
    for (std::size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The process is created suspended and joined to the job before its first instruction; otherwise a
// command it started early could escape the job and programs_running.
RunningProgram::RunningProgram(const std::filesystem::path &program,
                               const std::wstring &arguments) {
    require_lock("display"); // its window, its boxes, its broadcast of the changed Path
    // The path is quoted as one argument; the test's arguments follow unquoted, so the program
    // sees them exactly as written.
    std::wstring command_line = quote_argument(program.wstring());
    if (!arguments.empty())
        command_line += L" " + arguments;
    job_ = CreateJobObjectW(nullptr, nullptr);
    if (!job_)
        throw std::runtime_error("CreateJobObjectW failed");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const std::wstring folder = program.parent_path().wstring();
    // CreateProcessW may write into the command line, hence the mutable buffer. A null environment
    // means a copy of this process's current one, with the fake's changes.
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED, nullptr, folder.c_str(), &startup, &info))
        throw std::runtime_error("CreateProcessW failed (" + std::to_string(GetLastError()) + ")");
    process_ = info.hProcess;
    id_ = info.dwProcessId;
    const bool joined = AssignProcessToJobObject(job_, process_);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    if (!joined)
        throw std::runtime_error("AssignProcessToJobObject failed");
}

// Ends only the program itself. The job has no kill-on-close limit, so commands still running go
// on after its handle is closed.
RunningProgram::~RunningProgram() {
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process_, 259);
        // TerminateProcess returns before the process is gone; the wait lets go of its file before
        // the folder is cleaned up.
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
    CloseHandle(job_);
}

// Names the job's other processes. The program is left out, and so is one that ended between the
// listing and OpenProcess.
std::vector<std::wstring> RunningProgram::programs_running() const {
    // The system's struct has room for one id; the 63 behind it make 64. With more processes in
    // the job the query fails and throws.
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[63];
    } ids{};
    ids.list.NumberOfAssignedProcesses = 64;
    if (!QueryInformationJobObject(job_, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
        throw std::runtime_error("QueryInformationJobObject failed");
    std::vector<std::wstring> names;
    for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i) {
        const auto id = static_cast<DWORD>(ids.list.ProcessIdList[i]);
        const HANDLE process =
            id == id_ ? nullptr : OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (!process)
            continue;
        wchar_t path[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        if (QueryFullProcessImageNameW(process, 0, path, &length))
            names.push_back(std::filesystem::path(path).filename().wstring());
        CloseHandle(process);
    }
    return names;
}

// Gives the exit code, or nothing if the program still runs at the limit; the program is not ended
// then.
std::optional<DWORD> RunningProgram::wait(std::chrono::milliseconds limit) {
    if (WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

std::wstring window_text(HWND hwnd) {
    wchar_t buffer[2048] = {};
    DWORD_PTR length = 0;
    // The message is used because GetWindowTextW does not read a control's text in another
    // process. The time limit keeps a hung window from blocking the test; the text is then empty.
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 5000,
                        &length);
    return std::wstring(buffer, length);
}

// Reads without answering, so the box stays open. If several static controls had text, the last
// one would win.
MessageBoxView read_message_box(HWND box) {
    MessageBoxView view;
    view.title = window_text(box);
    view.owner = GetWindow(box, GW_OWNER);
    // The message is the one static control with text (the icon has none).
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (_wcsicmp(name, L"Static") == 0)
            if (std::wstring text = window_text(child); !text.empty())
                view.text = text;
    }
    return view;
}

// The condition is tested before the clock, so it runs at least once even with a limit of zero;
// the steady clock is not disturbed by changes of the system time.
bool wait_until(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace vek::test
