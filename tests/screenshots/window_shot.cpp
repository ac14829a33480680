// Starts a program, waits for its top-level window of a given class, and
// writes what the screen shows of that window as a PNG file; then closes it.
//   window_shot <output.png> <window class> <program> [arguments...]
#include "window_search.hpp"

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

bool png_encoder(CLSID &clsid) {
    UINT count = 0;
    UINT bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    // The size in bytes exceeds count * sizeof(ImageCodecInfo): the strings that the entries point
    // to, MimeType among them, lie in the same buffer and live as long as it does.
    std::vector<BYTE> buffer(bytes);
    auto *codecs = reinterpret_cast<Gdiplus::ImageCodecInfo *>(buffer.data());
    Gdiplus::GetImageEncoders(count, bytes, codecs);
    for (UINT i = 0; i < count; ++i)
        if (std::wstring(codecs[i].MimeType) == L"image/png") {
            clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

bool save_window(HWND hwnd, const wchar_t *output) {
    RECT r;
    GetWindowRect(hwnd, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the screen and not from the window, so whatever covers the window is in the
    // picture too. CAPTUREBLT brings in layered windows.
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    // GDI+ must not be given a bitmap that is still selected into a device context.
    SelectObject(memory, old);
    bool saved = false;
    {
        // The inner block ends the GDI+ image before the bitmap it was made from is deleted.
        Gdiplus::Bitmap image(bitmap, nullptr);
        CLSID clsid;
        saved = png_encoder(clsid) && image.Save(output, &clsid, nullptr) == Gdiplus::Ok;
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return saved;
}

std::wstring quoted(const std::wstring &argument) {
    return L"\"" + argument + L"\"";
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 4) {
        std::fputws(L"usage: window_shot <output.png> <window class> <program> [arguments...]\n",
                    stderr);
        return 2;
    }
    // The program's own path comes first, as argv[0] of the new process; the arguments after it
    // are joined with spaces. CreateProcessW may write into this buffer, so it has to be a
    // modifiable string.
    std::wstring command_line = quoted(argv[3]);
    for (int i = 4; i < argc; ++i)
        command_line += L" " + std::wstring(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[3], command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fwprintf(stderr, L"cannot start %ls (%lu)\n", argv[3], GetLastError());
        return 1;
    }
    // The thread handle is not needed; the process handle is kept for the waits below.
    CloseHandle(process.hThread);

    ULONG_PTR token = 0;
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    int code = 1;
    if (const HWND window = vek::test::wait_for_window(process.dwProcessId, argv[2])) {
        // Let the first paint reach the screen.
        WaitForInputIdle(process.hProcess, 5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        code = save_window(window, argv[1]) ? 0 : 1;
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else {
        std::fwprintf(stderr, L"no window of class %ls\n", argv[2]);
    }
    // Reached without a window as well, where no WM_CLOSE was posted: a program still running
    // after 10 s is ended, so none stays behind.
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    Gdiplus::GdiplusShutdown(token);
    return code;
}
