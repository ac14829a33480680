// Where the header logo comes from: a usable assets/logo.png in the working
// folder, else the embedded PNG, else none.
#include "logo.hpp"

#include "prefix_state.hpp"
#include "process_runner.hpp"
#include "program_resources.hpp"
#include "temp_tree.hpp"
#include "window_pixels.hpp"

#include "resource_ids.hpp"
#include "window_fixture.hpp"

#include <gtest/gtest.h>

namespace vek::test {
namespace {

struct Size {
    UINT width, height;
};

// A missing image answers 0 x 0, so a failed load shows up as a wrong size and not as a null
// access.
Size size_of(const std::unique_ptr<Gdiplus::Image> &image) {
    return image ? Size{image->GetWidth(), image->GetHeight()} : Size{0, 0};
}

// A real 3 x 2 picture file.
void write_small_png(const std::filesystem::path &path) {
    Pixels pixels;
    pixels.width = 3;
    pixels.height = 2;
    // One entry for each pixel, 3 * 2 = 6. The tiny size cannot be confused with the 1024 x 682 of
    // the embedded logo.
    pixels.rgb.assign(6, 0x00FF8000);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(save_png(pixels, path));
}

// The order of the members matters, as they are built from top to bottom and destroyed in reverse:
// GDI+ runs before any image is loaded, and the override of the current directory ends before the
// folder it points to.
class Logo : public ::testing::Test {
protected:
    win::unique_gdiplus_token gdiplus = win::start_gdiplus();
    TempDir working;
    CurrentDirectoryOverride in_working{working.path()};
    HINSTANCE program = ::GetModuleHandleW(nullptr);
    std::filesystem::path file = working / L"assets" / L"logo.png";

    // Each call loads afresh and drops the image after measuring it, so a test may change the file
    // first.
    Size load() { return size_of(gui::load_logo_image(program, gui::IDR_LOGO, gui::LOGO_FILE)); }
};

TEST_F(Logo, WithoutAFileTheEmbeddedLogoIsUsed) {
    EXPECT_EQ(load().width, 1024u);
}

TEST_F(Logo, AUsablePictureFileComesFirst) {
    write_small_png(file);
    const Size size = load();
    EXPECT_EQ(size.width, 3u);
    EXPECT_EQ(size.height, 2u);
}

TEST_F(Logo, AFileThatIsNoPictureFallsBackToTheEmbeddedLogo) {
    write_text(file, "not a picture at all");
    const Size size = load();
    EXPECT_EQ(size.width, 1024u);
    EXPECT_EQ(size.height, 682u);
}

TEST_F(Logo, AnEmptyFileFallsBackToTheEmbeddedLogo) {
    write_text(file, "");
    EXPECT_EQ(load().width, 1024u);
}

TEST_F(Logo, AFolderOfThatNameFallsBackToTheEmbeddedLogo) {
    // Creates a directory that is itself called logo.png, so the path exists but is no file.
    make_dirs(file);
    EXPECT_EQ(load().width, 1024u);
}

TEST_F(Logo, AFileTooLargeForALogoIsNotReadAndTheEmbeddedOneIsUsed) {
    write_small_png(file);
    // The start of the file is still a complete picture, so only the size limit can turn it down;
    // if it were read, the width would be 3.
    std::filesystem::resize_file(file, gui::MAX_LOGO_FILE_BYTES + 1); // a picture, then zeros
    ASSERT_GT(std::filesystem::file_size(file), gui::MAX_LOGO_FILE_BYTES);
    EXPECT_EQ(load().width, 1024u);
}

TEST_F(Logo, TheFileIsLookedForInTheWorkingFolderNotBesideTheProgram) {
    // A copy of the program in a folder of this test's own, a picture beside it.
    TempDir beside;
    const auto copy = beside / L"vek-cleaner.exe";
    std::filesystem::copy_file(executable_folder() / L"vek-cleaner.exe", copy);
    make_dirs(beside / L"assets");
    write_small_png(beside / L"assets" / L"logo.png");
    // Declared after the folder and so released before it, since Windows does not delete a program
    // file that is still mapped.
    const ProgramResources program_copy(copy);
    ASSERT_NE(program_copy.module(), nullptr);
    const Size size =
        size_of(gui::load_logo_image(program_copy.module(), gui::IDR_LOGO, gui::LOGO_FILE));
    // A lookup beside the program would have found the picture and answered 3.
    EXPECT_EQ(size.width, 1024u);
}

TEST_F(Logo, WithoutTheResourceThereIsNoLogo) {
    const ProgramResources cli(executable_folder() / L"vek-cleaner-cli.exe"); // has no resource 102
    ASSERT_NE(cli.module(), nullptr);
    EXPECT_EQ(gui::load_logo_image(cli.module(), gui::IDR_LOGO, gui::LOGO_FILE), nullptr);
    // The program itself is no help either when the resource number does not exist in it.
    EXPECT_EQ(gui::load_logo_image(program, 4711, gui::LOGO_FILE), nullptr);
}

TEST_F(Logo, TheWindowsLoadLogoUsesItsInstance) {
    ServiceRecord record;
    gui::MainWindow window(recording_services(record));
    // No window is created here; load_logo needs just the instance to find the resource.
    window.instance = program;
    window.load_logo();
    ASSERT_NE(window.logo, nullptr);
    EXPECT_EQ(window.logo->GetHeight(), 682u);
    const ProgramResources cli(executable_folder() / L"vek-cleaner-cli.exe");
    window.instance = cli.module();
    window.load_logo();
    // A load that finds nothing must also clear the logo of the load before.
    EXPECT_EQ(window.logo, nullptr);
}

} // namespace
} // namespace vek::test
