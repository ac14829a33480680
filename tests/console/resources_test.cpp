// The resources embedded in vek-cleaner-cli.exe: the icon group 101 with six
// PNG images and the manifest 1 asking for no elevation.
#include "process_runner.hpp"
#include "resource_image.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>

namespace vek::test {
namespace {

// PNG stores its numbers with the highest byte first, so the bytes 0, 0, 1, 0 give 256. The cast
// keeps bytes above 127 from being sign-extended. The caller makes sure that four bytes exist at
// the position.
std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

#pragma pack(push, 2)
// The packing keeps the entry at 14 bytes, as in the resource. With default alignment it would
// grow to 16, and every entry after the first would be read from the wrong place.
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colors;
    BYTE reserved;
    WORD planes;
    WORD bit_count;
    DWORD bytes;
    // The number of the RT_ICON resource that holds this entry's picture.
    WORD id;
};
#pragma pack(pop)

class Resources : public ::testing::Test {
protected:
    // Loaded anew for each test. Loading may leave the module null, so the tests check it before
    // asking for a resource.
    LoadedImage image{executable_folder() / L"vek-cleaner-cli.exe"};
};

TEST_F(Resources, IconGroupHoldsSixPngImagesFrom16To256Pixels) {
    ASSERT_NE(image.module, nullptr);
    const std::string_view group = resource(image.module, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_GE(group.size(), sizeof(GroupIconHeader));
    GroupIconHeader header;
    // Copied out rather than read through a cast pointer, since the bytes need not be aligned for
    // the structure.
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(header.count, 6);
    ASSERT_EQ(group.size(), sizeof header + 6 * sizeof(GroupIconEntry));

    std::set<std::uint32_t> sizes;
    for (std::size_t i = 0; i < header.count; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        // One byte can't hold 256, so the format writes that width as 0.
        const std::uint32_t size = entry.width == 0 ? 256 : entry.width;
        const std::string_view icon = resource(image.module, MAKEINTRESOURCEW(entry.id), RT_ICON);
        // 24 bytes cover the 8-byte signature, the chunk's length and name, and the width and
        // height at 16 and 20.
        ASSERT_GE(icon.size(), 24u) << size;
        EXPECT_EQ(icon.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8)) << size;
        EXPECT_EQ(icon.substr(12, 4), "IHDR") << size;
        EXPECT_EQ(big_endian(icon, 16), size);
        EXPECT_EQ(big_endian(icon, 20), size);
        EXPECT_EQ(entry.bit_count, 32);
        sizes.insert(size);
    }
    // A set drops duplicates, so six entries match only if each size occurs once.
    EXPECT_EQ(sizes, (std::set<std::uint32_t>{16, 32, 48, 64, 128, 256}));
}

TEST_F(Resources, ManifestAsksToRunAsInvokerAndDeclaresNothingElse) {
    ASSERT_NE(image.module, nullptr);
    const std::string_view manifest = resource(image.module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string_view::npos);
    EXPECT_NE(manifest.find(R"(uiAccess="false")"), std::string_view::npos);
    for (const char *absent : {"dependency", "dpiAware", "dpiAwareness", "requireAdministrator"})
        EXPECT_EQ(manifest.find(absent), std::string_view::npos) << absent;
}

} // namespace
} // namespace vek::test
