/*
 * Maps a program file for reading its resources; the views that resource() returns point into the
 * mapping, so they must not outlive the LoadedImage.
 */
#include "resource_image.hpp"

namespace vek::test {

// A failed load does not throw: it leaves module null, which callers can test.
LoadedImage::LoadedImage(const std::filesystem::path &path)
    : module(::LoadLibraryExW(path.c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}

LoadedImage::~LoadedImage() {
    if (module)
        ::FreeLibrary(module);
}

std::string_view resource(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = ::FindResourceW(module, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    const void *data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return {static_cast<const char *>(data), ::SizeofResource(module, found)};
}

} // namespace vek::test
