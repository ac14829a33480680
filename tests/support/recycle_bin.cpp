/*
 * Fills, counts and empties the bin through the shell, but takes folders that an empty leaves
 * behind straight out of the trash on disk. Those folders carry a common name prefix, by which a
 * later run finds them.
 */
#include "recycle_bin.hpp"

#include "prefix_state.hpp"
#include "temp_tree.hpp"
#include "test_locks.hpp"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>

namespace vek::test {

namespace {

constexpr wchar_t STAYING_PREFIX[] = L"vek-stays-";

// The XDG trash as the test process sees it, through Wine's Z: drive.
std::filesystem::path trash_folder() {
    std::wstring unix_path = environment_variable(L"XDG_DATA_HOME").value_or(L"");
    // Only an absolute Unix path maps to the drive: /home/t becomes Z:\home\t\Trash. Anything else
    // gives an empty path, which take_out_of_trash ignores.
    if (unix_path.empty() || unix_path.front() != L'/')
        return {};
    for (wchar_t &c : unix_path)
        if (c == L'/')
            c = L'\\';
    return std::filesystem::path(L"Z:" + unix_path) / L"Trash";
}

void take_out_of_trash(const std::wstring &name) {
    const std::filesystem::path trash = trash_folder();
    if (trash.empty())
        return;
    // The trash keeps the entry and its record apart, so both have to go.
    remove_tree(trash / L"files" / name);
    DeleteFileW((trash / L"info" / (name + L".trashinfo")).c_str());
}

} // namespace

void move_to_recycle_bin(const std::filesystem::path &entry) {
    require_lock("recycle_bin");
    std::wstring from = entry.wstring();
    from.push_back(L'\0'); // a list of names, ended by an empty one
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ASSERT_EQ(SHFileOperationW(&op), 0);
    // The shell can answer 0 for an operation that was aborted, so the flag is checked too.
    ASSERT_FALSE(op.fAnyOperationsAborted);
    ASSERT_FALSE(entry_exists(entry));
}

std::int64_t recycle_bin_items() {
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    // The answer -1 keeps a failed query apart from an empty bin.
    if (FAILED(SHQueryRecycleBinW(nullptr, &info)))
        return -1;
    return info.i64NumItems;
}

void start_from_an_empty_bin() {
    require_lock("recycle_bin");
    for (const std::wstring &name : list_names(trash_folder() / L"files"))
        if (name.rfind(STAYING_PREFIX, 0) == 0)
            take_out_of_trash(name);
    ASSERT_TRUE(SUCCEEDED(SHEmptyRecycleBinW(
        nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND)));
    ASSERT_EQ(recycle_bin_items(), 0)
        << "the test home's Recycle Bin still holds items after an empty that answered success";
}

FolderThatStaysInTheBin::FolderThatStaysInTheBin() {
    static std::atomic<int> made{0};
    // The process id separates test processes, the counter separates objects within one.
    name_ =
        STAYING_PREFIX + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made++);
    // The parent can go when the constructor ends, as the folder has already moved to the bin.
    const TempDir parent;
    write_file(parent / name_ / L"inside.txt", 100);
    move_to_recycle_bin(parent / name_);
}

FolderThatStaysInTheBin::~FolderThatStaysInTheBin() {
    try {
        take_out_of_trash(name_);
    } catch (...) {
    }
}

} // namespace vek::test
