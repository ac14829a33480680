/*
 * Runs the tools' tests against fake programs and cleans up what they start or change.
 * FakeCommands passes its settings to the fakes through environment variables and reads back the
 * log they write, while commands_ending adapts the real runners so that a command succeeds, fails,
 * times out or is not found. StartedExplorers polls process snapshots on its own thread, shares
 * its list of handles under a mutex and ends those processes in its destructor. ScopedKeyOverride
 * redirects a predefined registry key and has to undo that before it deletes the key.
 */
#include "tools_test_support.hpp"

#include "test_locks.hpp"

#include "vek/tools/command_runner.hpp"

#include <tlhelp32.h>

#include <algorithm>
#include <stdexcept>

namespace vek::test {

namespace {

// Registry functions return their error code instead of setting the last error, so the caller
// hands the status in.
[[noreturn]] void fail(const char *what, LSTATUS status) {
    throw std::runtime_error(std::string(what) + " failed (" + std::to_string(status) + ")");
}

} // namespace

std::wstring from_utf8(std::string_view bytes) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty input is answered here.
    if (bytes.empty())
        return {};
    // The first call only measures. As the length is given explicitly, no terminating null is
    // counted and the string gets exactly the size of the text.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        size);
    return text;
}

std::filesystem::path test_folder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit is cut off and reported with the full buffer size, so that value
    // counts as failure too.
    if (length == 0 || length == MAX_PATH)
        throw std::runtime_error("GetModuleFileNameW failed");
    return std::filesystem::path(std::wstring(path, length)).parent_path();
}

TestFolderFirstOnPath::TestFolderFirstOnPath()
    : path_(L"PATH", test_folder().wstring() + L";" + environment_variable(L"PATH").value_or(L"")) {
}

// The log's path is built from dir_, which works because dir_ is declared before log_ and so is
// constructed first.
FakeCommands::FakeCommands() : log_(L"VEK_FAKE_LOG", (dir_ / L"commands.log").wstring()) {}

std::vector<std::wstring> FakeCommands::commands() const {
    const std::filesystem::path log = dir_ / L"commands.log";
    std::vector<std::wstring> lines;
    // No log means that no fake has run, which is a valid answer and not an error.
    if (!entry_exists(log))
        return lines;
    const std::wstring text = from_utf8(read_text(log));
    // A final line break adds no empty entry: "a\nb\n" gives "a" and "b", then start is 4, the
    // size, and the loop ends. A last line without a break is still taken.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

const char *name_of(Ending ending) {
    switch (ending) {
    case Ending::exit_zero:
        return "exit code 0";
    case Ending::exit_non_zero:
        return "exit code 1";
    case Ending::time_out:
        return "time-out";
    case Ending::not_found:
        return "program not found";
    }
    return "?";
}

// The returned commands go to the tool under test, while `fakes` must outlive that call, because
// the exit code and the sleep are set on it.
tools::detail::SystemCommands commands_ending(FakeCommands &fakes, Ending ending,
                                              std::wstring_view slow_match) {
    constexpr unsigned long LIMIT_MS = 500;
    constexpr unsigned long SLEEP_MS = 3000;
    tools::detail::SystemCommands system = tools::detail::real_system_commands();
    switch (ending) {
    case Ending::exit_zero:
        break;
    case Ending::exit_non_zero:
        fakes.exit_with(1);
        break;
    case Ending::time_out:
        fakes.sleep_when(slow_match, SLEEP_MS);
        // Replaces the runner's default limit with the short one, so a sleeping fake is given up
        // after half a second.
        system.run = [](std::wstring_view line) {
            return tools::run_hidden_for_exit_code(line, LIMIT_MS);
        };
        system.capture = [](std::wstring_view line) {
            return tools::run_and_capture(line, LIMIT_MS);
        };
        break;
    case Ending::not_found: {
        // The program is the first word of the line, so a prefix on the whole line changes just
        // its name: "ipconfig /flushdns" becomes "vek-missing-ipconfig /flushdns".
        auto missing = [](std::wstring_view line) { return L"vek-missing-" + std::wstring(line); };
        // Captured by value, because the returned object is called after this function's locals
        // are gone.
        system.run = [=](std::wstring_view line) {
            return tools::run_hidden_for_exit_code(missing(line));
        };
        system.capture = [=](std::wstring_view line) {
            return tools::run_and_capture(missing(line));
        };
        // Keeps a copy of the original function, since system.open itself is being replaced here.
        system.open = [=, open = system.open](std::wstring_view file) {
            return open(missing(file));
        };
        break;
    }
    }
    return system;
}

std::uint64_t now_ticks() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
    // undefined.
    return (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

namespace {

std::optional<std::uint64_t> creation_ticks(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return std::nullopt;
    return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

bool is_explorer_image(HANDLE process) {
    wchar_t image[MAX_PATH] = {};
    // Goes in as the buffer size and comes back as the length without the terminating null, which
    // the view below relies on.
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process, 0, image, &size))
        return false;
    const std::wstring_view name(image, size);
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // compared.
    const std::wstring_view file = name.substr(name.find_last_of(L"\\/") + 1);
    return _wcsicmp(std::wstring(file).c_str(), L"explorer.exe") == 0;
}

} // namespace

// The start time is taken before the thread exists, and the thread starts last, when all the
// members it uses have been constructed.
StartedExplorers::StartedExplorers() : since_(now_ticks()) {
    require_lock("explorer");
    thread_ = std::thread([this] { watch(); });
}

StartedExplorers::~StartedExplorers() {
    stop_ = true;
    // After the join no other thread touches held_, so the loop below needs no lock.
    thread_.join();
    take_new_ones(); // one last look: a start may have come after the last round
    for (const Held &explorer : held_) {
        TerminateProcess(explorer.process.get(), 0);
        // TerminateProcess returns before the process is gone; the wait, of at most five seconds
        // each, lets it end before the test goes on.
        WaitForSingleObject(explorer.process.get(), 5000);
    }
}

void StartedExplorers::watch() {
    while (!stop_) {
        take_new_ones();
        Sleep(10);
    }
}

void StartedExplorers::take_new_ones() {
    const win::unique_file snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // A failed snapshot is skipped; while the watch runs, the next round tries again.
    if (!snapshot)
        return;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID != GetCurrentProcessId() ||
            _wcsicmp(entry.szExeFile, L"explorer.exe") != 0)
            continue;
        {
            // A held handle keeps its id from being given to another process.
            const std::lock_guard<std::mutex> lock(mutex_);
            if (std::any_of(held_.begin(), held_.end(),
                            [&](const Held &h) { return h.id == entry.th32ProcessID; }))
                continue;
        }
        // The rights match the later uses: terminate and synchronize for the destructor, query for
        // the image name and the start time.
        win::unique_handle process(
            OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                        entry.th32ProcessID));
        // The id may have gone to another process between the snapshot and the
        // open: the handle must name an Explorer started since the watch began.
        if (!process || !is_explorer_image(process.get()))
            continue;
        const std::optional<std::uint64_t> created = creation_ticks(process.get());
        if (!created || *created < since_)
            continue;
        // The lock was released while the process was opened. No duplicate can slip in, because
        // only one thread at a time adds entries: the watcher, or the destructor after the join.
        const std::lock_guard<std::mutex> lock(mutex_);
        held_.push_back({entry.th32ProcessID, *created, std::move(process)});
    }
}

std::vector<std::uint64_t> StartedExplorers::wait_for(std::size_t count,
                                                      unsigned long limit_ms) const {
    std::vector<std::uint64_t> times;
    // The list is read before the limit is checked, so a limit of 0 still looks once. The result
    // may hold fewer than `count` times, and the caller has to check. Only the sleeps are counted:
    // a limit of 25 ends after three of them, at 30.
    for (unsigned long waited = 0;; waited += 10) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            times.clear();
            for (const Held &explorer : held_)
                times.push_back(explorer.created);
        }
        if (times.size() >= count || waited >= limit_ms)
            break;
        Sleep(10);
    }
    return times;
}

ScopedKeyOverride::ScopedKeyOverride(HKEY predefined)
    : predefined_(predefined),
      path_(L"Software\\vek-test-override-" + std::to_wstring(GetCurrentProcessId())) {
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0,
                                     KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    if (status != ERROR_SUCCESS)
        fail("RegCreateKeyExW", status);
    status = RegOverridePredefKey(predefined_, key_);
    if (status != ERROR_SUCCESS) {
        // The destructor does not run when the constructor throws, so the handle is closed here.
        RegCloseKey(key_);
        fail("RegOverridePredefKey", status);
    }
}

ScopedKeyOverride::~ScopedKeyOverride() {
    // The mapping is undone first: while HKEY_CURRENT_USER is redirected, the deletion below would
    // look for the path inside the override key.
    RegOverridePredefKey(predefined_, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

} // namespace vek::test
