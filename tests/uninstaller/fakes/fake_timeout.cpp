// Stands in for timeout.exe, which Wine lacks: waits for its /t seconds, as
// the real one does with /nobreak, after it appended its command line to the
// log named by VEK_FAKE_LOG.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void append_to_log(const std::wstring &line) {
    wchar_t log[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VEK_FAKE_LOG", log, MAX_PATH) == 0)
        return;
    const HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::wstring text = line + L"\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
              nullptr);
    CloseHandle(file);
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    append_to_log(GetCommandLineW());
    long seconds = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wcscmp(argv[i], L"/t") == 0 || std::wcscmp(argv[i], L"/T") == 0)
            seconds = std::wcstol(argv[i + 1], nullptr, 10);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}
