// The running program's folder and file name as the folder step and the Path
// values need them: by their long names, also when the program was started
// by its 8.3 path (as an old uninstall entry may name it).
#include "removal_steps.hpp"

#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vek::test {
namespace {

TEST(ModuleFolder, AShortPathGivesTheLongNames) {
    const TempDir parent;
    const std::filesystem::path folder = parent / L"Gỡ cài đặt VEK Varuvid";
    write_text(folder / L"vek-uninstall.exe", "the uninstaller");
    wchar_t short_path[MAX_PATH] = {};
    const DWORD length =
        GetShortPathNameW((folder / L"vek-uninstall.exe").c_str(), short_path, MAX_PATH);
    ASSERT_GT(length, 0u) << GetLastError();
    ASSERT_NE(std::wstring(short_path), (folder / L"vek-uninstall.exe").wstring()) << "no 8.3 name";

    const uninstall::ModuleFolder module = uninstall::module_folder(short_path, false);
    EXPECT_EQ(module.path, folder.wstring());
    EXPECT_EQ(module.file_name, L"vek-uninstall.exe");
    EXPECT_FALSE(module.cut_short);
}

TEST(ModuleFolder, ADriveRootKeepsItsBackslashAndACutShortNameStaysAsItIs) {
    struct Row {
        const wchar_t *module;
        bool cut_short;
        const wchar_t *folder;
        const wchar_t *file_name;
    };
    for (const Row &row :
         {Row{L"V:\\vek-uninstall.exe", false, L"V:\\", L"vek-uninstall.exe"},
          Row{L"\\\\?\\V:\\u.exe", false, L"\\\\?\\V:\\", L"u.exe"},
          Row{L"C:\\Apps\\VEKVAR~1\\vek-uni", true, L"C:\\Apps\\VEKVAR~1", L"vek-uni"}}) {
        const uninstall::ModuleFolder module = uninstall::module_folder(row.module, row.cut_short);
        EXPECT_EQ(module.path, row.folder) << ::testing::PrintToString(std::wstring(row.module));
        EXPECT_EQ(module.file_name, row.file_name);
        EXPECT_EQ(module.cut_short, row.cut_short);
    }
}

} // namespace
} // namespace vek::test
