// The Recycle Bin of the test home: Wine keeps it as the XDG trash under
// XDG_DATA_HOME, which the run points into the build tree. Tests that fill or
// empty it hold the recycle_bin lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vek::test {

// Moves a file or folder into the bin as the shell's delete does.
void move_to_recycle_bin(const std::filesystem::path &entry);

std::int64_t recycle_bin_items();

// Empties the bin and fails the test when it still holds something then: an
// empty that answers success and leaves items behind is a fault for the test to
// show, never a reason to skip it. Folders left by an earlier run of
// FolderThatStaysInTheBin that ended early are taken out first.
void start_from_an_empty_bin();

// A folder with one file, put into the bin: Wine's empty leaves every folder in
// the bin while it answers success (measured on Wine 8; the query then counts
// it as one item of 0 bytes). Taken out of the trash again when the object goes.
class FolderThatStaysInTheBin {
public:
    FolderThatStaysInTheBin();
    FolderThatStaysInTheBin(const FolderThatStaysInTheBin &) = delete;
    FolderThatStaysInTheBin &operator=(const FolderThatStaysInTheBin &) = delete;
    ~FolderThatStaysInTheBin();

    // Its name, which is also its name in the bin.
    const std::wstring &name() const { return name_; }

private:
    std::wstring name_;
};

} // namespace vek::test
