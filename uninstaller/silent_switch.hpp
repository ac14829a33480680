// The uninstaller's command line.
#pragma once

namespace vek::uninstall {

// Whether the command-line text (the arguments after the program's name)
// asks for the silent form: it holds "/silent", "/S" or "-s" anywhere, the
// case as written.
[[nodiscard]] bool is_silent_command_line(const wchar_t *arguments);

} // namespace vek::uninstall
