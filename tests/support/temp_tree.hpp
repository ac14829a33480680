// Temporary trees of real files for the tests, in the test prefix.
#pragma once

#include "vek/unique.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vek::test {

// A fresh folder under the test process's temporary folder (or under `parent`),
// removed with everything below it when the object goes. The removal never
// follows a link or junction.
class TempDir {
public:
    TempDir();
    explicit TempDir(const std::filesystem::path &parent);
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir();

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path &relative) const {
        return path_ / relative;
    }

private:
    std::filesystem::path path_;
};

// Writes `size` bytes ('x') to `path`, creating its parent folders.
void write_file(const std::filesystem::path &path, std::uint64_t size = 1);
void write_text(const std::filesystem::path &path, std::string_view bytes);
std::string read_text(const std::filesystem::path &path);
void make_dirs(const std::filesystem::path &path);

// Sets the last-write time to now minus `age` (negative: in the future).
void set_age(const std::filesystem::path &path, std::chrono::seconds age);

// Existence without following links (Win32 attributes).
bool entry_exists(const std::filesystem::path &path);
// Whether the entry's own attributes show a link (a reparse point), as Wine
// shows a Unix link to a folder.
bool is_shown_as_link(const std::filesystem::path &path);

// A link to a folder that link-trap.sh makes in `trap` for one test program
// (named-<user> -> named-target-<user>), so that none cleans another's.
struct FolderLink {
    std::filesystem::path link, target;
    bool shown; // the platform shows the link as one
};
FolderLink named_folder_link(const std::filesystem::path &trap, const std::wstring &user);

// The names in `folder` (without . and ..) in the order the system lists them;
// empty when it cannot be listed.
std::vector<std::wstring> list_names(const std::filesystem::path &folder);

// Holds a file open without delete sharing, as a running program does, so that
// deleting it fails as "in use".
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path &path);
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

private:
    win::unique_file handle;
};

// Removes a tree through Win32 calls, never entering a reparse point.
void remove_tree(const std::filesystem::path &path);

// The \\?\ form of an absolute path (for test set-up past 260 characters).
std::wstring long_form(const std::filesystem::path &path);

} // namespace vek::test
