// The custom-folder command with items as the picker gives them, through both
// of its routes to a folder: the Desktop at the top of the picker and the
// file-system path below My Computer. A folder of 259 characters comes back
// whole and is scanned; a longer one comes back cut (Wine) and is refused with
// a box. The Desktop folders are the profile's, so these tests hold the
// prefix's lock.
#include "run_support.hpp"

#include "temp_tree.hpp"

#include <shlobj.h>

namespace vek::test {
namespace {

using gui::IDC_SCAN_FOLDER;
using Lines = std::vector<std::wstring>;

const std::wstring TOO_LONG =
    L"Đường dẫn của thư mục đã chọn quá dài (từ 259 ký tự trở lên) và có thể đã bị cắt ngắn, nên "
    L"thư mục này không được quét hay dọn dẹp.\nVui lòng chọn một thư mục có đường dẫn ngắn hơn.";

std::filesystem::path desktop_folder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(
            ::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return path;
}

// `root` \ levels, made on disk, and its item: `root_item` and then one child
// item per level. The shell cannot parse a path past 260 characters, so each
// child item is taken from a short folder that holds a folder of its name.
struct DeepFolder {
    std::filesystem::path path;
    win::unique_item_id_list item;
};

DeepFolder deep_folder(const std::filesystem::path &root, PCIDLIST_ABSOLUTE root_item,
                       std::size_t length, const TempDir &scratch) {
    std::vector<std::wstring> names;
    std::filesystem::path path = root;
    const std::wstring level(40, L'x');
    while (path.wstring().size() + 1 + level.size() + 1 < length) {
        names.push_back(level);
        path /= level;
    }
    names.emplace_back(length - path.wstring().size() - 1, L'y');
    path /= names.back();
    make_dirs(path);
    DeepFolder deep{path, win::unique_item_id_list(::ILCloneFull(root_item))};
    for (const std::wstring &name : names) {
        make_dirs(scratch / name);
        const win::unique_item_id_list named(::ILCreateFromPathW((scratch / name).c_str()));
        if (!named || !deep.item)
            return {};
        deep.item.reset(::ILCombine(deep.item.get(), ::ILFindLastID(named.get())));
    }
    return deep;
}

class FolderPicker : public WindowTest {
protected:
    void SetUp() override {
        adjust_services = [this](gui::WindowServices &services) {
            services.browse_for_folder = [this](BROWSEINFOW &) -> PIDLIST_ABSOLUTE {
                return picked ? ::ILCloneFull(picked) : nullptr;
            };
        };
        WindowTest::SetUp();
    }
    PCIDLIST_ABSOLUTE picked = nullptr;
};

TEST_F(FolderPicker, AWholePathOf259CharactersIsScannedAndALongerOneIsRefusedWithABox) {
    const std::filesystem::path desktop = desktop_folder();
    ASSERT_FALSE(desktop.empty());
    win::unique_item_id_list desktop_item;
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, desktop_item.put()), S_OK);
    const TempDir on_desktop(desktop);
    const TempDir elsewhere;
    const TempDir scratch;
    // The Desktop's own item, then its child for the test's folder: not the item
    // that the folder's path parses to.
    const win::unique_item_id_list on_desktop_path(::ILCreateFromPathW(on_desktop.path().c_str()));
    ASSERT_TRUE(on_desktop_path);
    const win::unique_item_id_list on_desktop_item(
        ::ILCombine(desktop_item.get(), ::ILFindLastID(on_desktop_path.get())));
    const win::unique_item_id_list elsewhere_item(::ILCreateFromPathW(elsewhere.path().c_str()));
    ASSERT_TRUE(on_desktop_item && elsewhere_item);

    const struct {
        const char *route;
        const std::filesystem::path &root;
        PCIDLIST_ABSOLUTE root_item;
    } routes[] = {
        {"Desktop", on_desktop.path(), on_desktop_item.get()},
        {"file system", elsewhere.path(), elsewhere_item.get()},
    };
    for (const auto &route : routes) {
        for (const std::size_t length : {259u, 275u}) {
            SCOPED_TRACE(std::string(route.route) + ", " + std::to_string(length));
            const DeepFolder deep = deep_folder(route.root, route.root_item, length, scratch);
            ASSERT_TRUE(deep.item);
            ASSERT_EQ(deep.path.wstring().size(), length);
            wchar_t answered[MAX_PATH] = {};
            ASSERT_TRUE(::SHGetPathFromIDListW(deep.item.get(), answered));
            ASSERT_EQ(std::wstring(answered), deep.path.wstring().substr(0, 259))
                << "Wine answers the path cut at 259 characters";

            picked = deep.item.get();
            record.boxes.clear();
            record.box_answer = IDYES;
            const std::size_t lines = log_lines(window->log_hwnd).size();
            command(window->hwnd, IDC_SCAN_FOLDER);
            const bool started = window->worker.joinable();
            wait_for_run(*window);
            const Lines logged = lines_after(window->log_hwnd, lines);
            ASSERT_EQ(record.boxes.size(), 1u);
            EXPECT_EQ(started, length == 259);
            if (length == 259) {
                EXPECT_EQ(record.boxes[0].title, L"Lựa Chọn Thao Tác");
                ASSERT_FALSE(logged.empty());
                EXPECT_EQ(logged[0], L"[QUÉT THƯ MỤC] " + deep.path.wstring());
            } else {
                EXPECT_EQ(record.boxes[0].text, TOO_LONG);
                EXPECT_EQ(record.boxes[0].title, L"Đường Dẫn Quá Dài");
                EXPECT_EQ(record.boxes[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
                EXPECT_EQ(record.boxes[0].owner, window->hwnd);
                EXPECT_TRUE(logged.empty());
            }
        }
    }
}

} // namespace
} // namespace vek::test
