// Many small files in one folder, fast: one create per file, no parent checks.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace vek::test {

// Creates `folder` (and its parents) and `count` empty files in it, named
// <prefix><n><suffix> for n from 0, last written `age` ago.
void make_files(const std::filesystem::path &folder, std::size_t count,
                const std::wstring &prefix = L"f", const std::wstring &suffix = L".tmp",
                std::chrono::seconds age = std::chrono::seconds(0));

// `count` empty files below `folder`, spread over sub-folders d0, d1, ... of
// at most 100 files each: Wine's creation of a new name reads the whole folder,
// so one large folder costs time quadratic in its size.
void make_file_tree(const std::filesystem::path &folder, std::size_t count,
                    const std::wstring &suffix = L".tmp",
                    std::chrono::seconds age = std::chrono::seconds(0));

// The number of entries directly in `folder` (0 when it cannot be listed).
std::size_t count_entries(const std::filesystem::path &folder);

} // namespace vek::test
