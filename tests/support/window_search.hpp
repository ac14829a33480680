// Finds the windows of another process, as a driver of a real program does.
#pragma once

#include <windows.h>

#include <chrono>

namespace vek::test {

// A visible top-level window of the process with that class (such as
// "#32770" for a message box), waited for up to `limit`; null when none came.
HWND wait_for_window(DWORD process_id, const wchar_t *class_name,
                     std::chrono::milliseconds limit = std::chrono::seconds(20));

} // namespace vek::test
