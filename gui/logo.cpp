/*
 * Loads a GDI+ image from a file and falls back to an RCDATA resource. Both loaders end in the
 * same check, so a caller gets a usable image or null. The resource is decoded through a stream
 * over a copy of its bytes.
 */
#include "logo.hpp"

#include "main_window.hpp"
#include "resource_ids.hpp"

#include "vek/path_probe.hpp"
#include "vek/unique_gui.hpp"

#include <cstring>

namespace vek::gui {

namespace {

// GDI+ reports a failed load in the object's status, so a damaged picture still yields an object.
// Turning it into null is what lets load_logo_image try the resource.
std::unique_ptr<Gdiplus::Image> checked(std::unique_ptr<Gdiplus::Image> image) {
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return image;
}

std::unique_ptr<Gdiplus::Image> load_file(const std::filesystem::path &file) {
    // A status that cannot be read counts as no file; a folder falls through.
    const utils::FileStatus status = utils::path_status(file);
    // A file of exactly 16 MiB (16 << 20 = 16777216 bytes) still passes.
    if (!status.result.ok() || status.is_directory || status.size > MAX_LOGO_FILE_BYTES)
        return nullptr;
    return checked(std::make_unique<Gdiplus::Image>(file.c_str()));
}

std::unique_ptr<Gdiplus::Image> load_resource(HINSTANCE instance, int resource_id) {
    HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(resource_id), RT_RCDATA);
    if (!found)
        return nullptr;
    HGLOBAL loaded = ::LoadResource(instance, found);
    const DWORD size = ::SizeofResource(instance, found);
    const void *bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes || size == 0)
        return nullptr;

    // CreateStreamOnHGlobal needs a movable GlobalAlloc block, which resource memory is not, hence
    // the copy.
    win::unique_hglobal block(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block)
        return nullptr;
    void *target = ::GlobalLock(block.get());
    if (!target)
        return nullptr;
    std::memcpy(target, bytes, size);
    ::GlobalUnlock(block.get());

    win::com_ptr<IStream> stream;
    // TRUE hands the block to the stream on success; on failure `block` still owns and frees it.
    if (FAILED(::CreateStreamOnHGlobal(block.get(), TRUE, stream.put())) || !stream)
        return nullptr;
    block.release(); // the stream frees it now
    // The image holds its own reference to the stream for as long as it needs it.
    return checked(std::make_unique<Gdiplus::Image>(stream.get()));
}

} // namespace

std::unique_ptr<Gdiplus::Image> load_logo_image(HINSTANCE instance, int resource_id,
                                                const std::filesystem::path &file) {
    if (auto image = load_file(file))
        return image;
    return load_resource(instance, resource_id);
}

void MainWindow::load_logo() {
    logo = load_logo_image(instance, IDR_LOGO, LOGO_FILE);
}

} // namespace vek::gui
