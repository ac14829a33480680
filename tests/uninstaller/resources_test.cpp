// The resources of vek-uninstall.exe as `cmake --install` lays it out: the
// icons of the other programs, and a manifest that asks for elevation.
#include "program_resources.hpp"
#include "uninstall_test_support.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace vek::test {
namespace {

class UninstallerResources : public ::testing::Test {
protected:
    ProgramResources uninstaller{installed_programs() / L"vek-uninstall.exe"};
    ProgramResources cleaner{installed_programs() / L"vek-cleaner-cli.exe"};
};

TEST_F(UninstallerResources, IconGroup101IsTheCleanersOwn) {
    ASSERT_TRUE(uninstaller.loaded());
    ASSERT_TRUE(cleaner.loaded());
    const std::string_view group = uninstaller.find(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_FALSE(group.empty());
    EXPECT_EQ(group, cleaner.find(MAKEINTRESOURCEW(101), RT_GROUP_ICON));
    // The group names the images 1 to 6.
    for (WORD id = 1; id <= 6; ++id) {
        const std::string_view image = uninstaller.find(MAKEINTRESOURCEW(id), RT_ICON);
        EXPECT_FALSE(image.empty()) << id;
        EXPECT_EQ(image, cleaner.find(MAKEINTRESOURCEW(id), RT_ICON)) << id;
    }
    EXPECT_TRUE(uninstaller.find(MAKEINTRESOURCEW(7), RT_ICON).empty());
}

TEST_F(UninstallerResources, ManifestRequiresAdministratorRights) {
    ASSERT_TRUE(uninstaller.loaded());
    const std::string_view manifest = uninstaller.find(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find(R"(level="requireAdministrator")"), std::string_view::npos);
    EXPECT_NE(manifest.find(R"(uiAccess="false")"), std::string_view::npos);
    EXPECT_EQ(manifest.find("asInvoker"), std::string_view::npos);
}

} // namespace
} // namespace vek::test
