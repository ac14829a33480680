// Runs a real program as a child process with a command line, an environment
// of the test's choosing and piped standard input, and captures its standard
// output and standard error as bytes, with its exit code.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vek::test {

struct ProcessRequest {
    std::filesystem::path program; // the executable to start
    std::wstring argument0;        // argument 0 as the child sees it; empty: `program`
    std::vector<std::wstring> arguments;
    std::string input; // written to the child's standard input, then closed
    // Variables set (or, with an empty value, removed) on top of the test's own.
    std::vector<std::pair<std::wstring, std::wstring>> environment;
    std::filesystem::path working_directory; // empty: the test's own
    std::chrono::milliseconds time_limit{60000};
};

struct ProcessResult {
    unsigned long exit_code = 0;
    bool timed_out = false; // the child was ended after `time_limit`
    std::string output;     // standard output, bytes as written
    std::string errors;     // standard error, bytes as written
};

// Throws std::runtime_error when the child cannot be started.
ProcessResult run_process(const ProcessRequest &request);

// One argument quoted for CommandLineToArgvW and the C runtime's parser.
std::wstring quote_argument(const std::wstring &argument);

// The folder of the running test executable.
std::filesystem::path executable_folder();

} // namespace vek::test
