// A program for the command runners' tests:
//   runner_probe exit <code>          ends with <code>
//   runner_probe sleep <ms> <file>    writes its process id to <file>, then sleeps
//   runner_probe lines                prints lines longer than 255 characters, CR LF
//   runner_probe startup <file>       writes its start-up flags and show state
//   runner_probe talk <ms> <file>     prints a line, writes its process id to <file>, then sleeps
//   runner_probe flood <file>         writes its process id to <file>, then prints until
//                                     its output is closed
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void write_bytes(HANDLE target, const std::string &bytes) {
    DWORD written = 0;
    WriteFile(target, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool write_file(const wchar_t *path, const std::string &bytes) {
    HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    write_bytes(file, bytes);
    CloseHandle(file);
    return true;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"exit" && argc > 2)
        return static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    if (mode == L"sleep" && argc > 3) {
        if (!write_file(argv[3], std::to_string(GetCurrentProcessId())))
            return 2;
        Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
        return 0;
    }
    if (mode == L"talk" && argc > 3) {
        write_bytes(GetStdHandle(STD_OUTPUT_HANDLE), "started\r\n");
        if (!write_file(argv[3], std::to_string(GetCurrentProcessId())))
            return 2;
        Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
        return 0;
    }
    if (mode == L"flood" && argc > 2) {
        if (!write_file(argv[2], std::to_string(GetCurrentProcessId())))
            return 2;
        const std::string block(65536, 'x');
        DWORD written = 0;
        while (WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), block.data(),
                         static_cast<DWORD>(block.size()), &written, nullptr))
            ;
        return 0;
    }
    if (mode == L"lines") {
        // Raw bytes, so the CR LF ends are exactly these.
        write_bytes(GetStdHandle(STD_OUTPUT_HANDLE),
                    std::string(300, 'a') + "\r\n" + std::string(600, 'b') + "\r\nend\r\n");
        return 0;
    }
    if (mode == L"startup" && argc > 2) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        GetStartupInfoW(&startup);
        return write_file(argv[2], std::to_string(startup.dwFlags) + " " +
                                       std::to_string(startup.wShowWindow))
                   ? 0
                   : 2;
    }
    return 3;
}
