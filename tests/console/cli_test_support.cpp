/*
 * Runs the command-line program as a child process and prepares what it works on. A test lays out
 * files first, hands their folder to run_cli among the arguments, and compares the captured output
 * with text in which utf8 has spelled the paths.
 */
#include "cli_test_support.hpp"

#include "temp_tree.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace vek::test {

using namespace std::chrono_literals;

ProcessResult run_cli(const std::vector<std::wstring> &arguments, const std::string &input,
                      const std::filesystem::path &temp) {
    ProcessRequest request;
    request.program = executable_folder() / L"vek-cleaner-cli.exe";
    request.argument0 = L"vek-cleaner-cli.exe";
    request.arguments = arguments;
    request.input = input;
    // Windows looks at TMP before TEMP when it picks the temporary folder, so both must name the
    // test's.
    request.environment = {{L"TMP", temp.wstring()}, {L"TEMP", temp.wstring()}};
    request.time_limit = 60s;
    ProcessResult result = run_process(request);
    // These failures are recorded without leaving the function, so the caller still gets the
    // result and its own checks run as well.
    if (result.timed_out)
        ADD_FAILURE() << "vek-cleaner-cli.exe did not end within the time limit";
    if (!result.errors.empty())
        ADD_FAILURE() << "vek-cleaner-cli.exe wrote to standard error: " << result.errors;
    return result;
}

void make_junk_tree(const std::filesystem::path &root) {
    const struct {
        const wchar_t *name;
        std::uint64_t size;
        std::chrono::hours age;
    } files[] = {
        {L"old.bak", 100, 72h}, {L"sub\\report.old", 2000, 30h}, {L"fresh.tmp", 50, 1h},
        {L"keep.txt", 10, 72h}, {L".git\\stale.bak", 70, 72h},
    };
    for (const auto &file : files) {
        write_file(root / file.name, file.size);
        // The age comes after the write, because writing sets the modification time anew.
        set_age(root / file.name, file.age);
    }
}

std::string utf8(const std::filesystem::path &path) {
    const std::wstring &wide = path.native();
    if (wide.empty())
        return {};
    // The first call only measures. With an explicit length no terminator is counted, so n is the
    // exact size of the string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                        nullptr, nullptr);
    return text;
}

} // namespace vek::test
