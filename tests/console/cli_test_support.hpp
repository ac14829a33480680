// Shared pieces of the black-box tests of vek-cleaner-cli.exe.
#pragma once

#include "process_runner.hpp"

#include "vek/unique.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace vek::test {

// Runs vek-cleaner-cli.exe (copied beside the test) as argument 0
// "vek-cleaner-cli.exe" with `arguments` and `input` on its standard input;
// its TMP and TEMP are `temp`, so that its temporary folder is the test's.
// Records a failure when the child times out or writes to standard error.
ProcessResult run_cli(const std::vector<std::wstring> &arguments, const std::string &input,
                      const std::filesystem::path &temp);

// A folder of leftovers with known counts under the pattern module's
// defaults (extensions, exclusions, 24 hours):
//   old.bak          100 bytes, 72 hours old   matched
//   sub\report.old  2000 bytes, 30 hours old   matched
//   fresh.tmp         50 bytes, 1 hour old     too young
//   keep.txt          10 bytes, 72 hours old   no pattern
//   .git\stale.bak    70 bytes, 72 hours old   excluded
// So a scan finds 2 files of 2100 bytes (2.05 KB).
void make_junk_tree(const std::filesystem::path &root);

// The path's text as the program shows it (UTF-8).
std::string utf8(const std::filesystem::path &path);

} // namespace vek::test
