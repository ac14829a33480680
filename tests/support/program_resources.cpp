/*
 * Maps a program as data for the object's lifetime; the views that find() returns point into that
 * mapping and end with it.
 */
#include "program_resources.hpp"

namespace vek::test {

ProgramResources::ProgramResources(const std::filesystem::path &program)
    : module_(LoadLibraryExW(program.c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}

ProgramResources::~ProgramResources() {
    if (module_)
        FreeLibrary(module_);
}

// Each step runs only if the one before succeeded, so a failed load answers like a missing
// resource.
std::string_view ProgramResources::find(LPCWSTR name, LPCWSTR type) const {
    const HRSRC found = module_ ? FindResourceW(module_, name, type) : nullptr;
    const HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
    const void *data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return {static_cast<const char *>(data), SizeofResource(module_, found)};
}

} // namespace vek::test
