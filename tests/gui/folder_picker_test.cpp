// The custom-folder command with items as the picker gives them, through both
// of its routes to a folder: the Desktop at the top of the picker and the
// file-system path below My Computer. A folder of 259 characters comes back
// whole and is scanned; a longer one comes back cut (Wine) and is refused with
// a box. Items that Wine answers with no full path (an item of the Recycle
// Bin, virtual folders) are neither. The Desktop folders are the profile's,
// and the bin the test home's, so these tests hold their locks.
#include "run_support.hpp"

#include "prefix_state.hpp"
#include "recycle_bin.hpp"
#include "temp_tree.hpp"

#include <shlobj.h>
#include <shlwapi.h>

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

// The item of the Recycle Bin whose name in the bin is `name`.
win::unique_item_id_list recycle_bin_item(const std::wstring &name) {
    win::unique_item_id_list bin;
    win::com_ptr<IShellFolder> desktop, folder;
    win::com_ptr<IEnumIDList> items;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, bin.put())) ||
        FAILED(::SHGetDesktopFolder(desktop.put())) ||
        FAILED(desktop.get()->BindToObject(bin.get(), nullptr, IID_IShellFolder,
                                           reinterpret_cast<void **>(folder.put()))) ||
        folder.get()->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.put()) !=
            S_OK)
        return {};
    for (;;) {
        PITEMID_CHILD raw = nullptr;
        if (items.get()->Next(1, &raw, nullptr) != S_OK)
            return {};
        const win::unique_item_id_list child(reinterpret_cast<PIDLIST_ABSOLUTE>(raw));
        STRRET text{};
        wchar_t shown[MAX_PATH] = {};
        if (SUCCEEDED(folder.get()->GetDisplayNameOf(raw, SHGDN_INFOLDER, &text)) &&
            SUCCEEDED(::StrRetToBufW(&text, raw, shown, MAX_PATH)) && shown == name)
            return win::unique_item_id_list(::ILCombine(bin.get(), raw));
    }
}

// Wine answers a path for items that have no folder of their own: the name
// alone for an item of the Recycle Bin, "::{...}" for virtual folders. Walked,
// such a path would be the current directory's folder of that name, which the
// user never picked.
TEST_F(FolderPicker, AnItemWithoutAFolderOfItsOwnIsNeitherScannedNorCleaned) {
    const win::com_apartment apartment;
    start_from_an_empty_bin();
    const FolderThatStaysInTheBin in_bin;
    const win::unique_item_id_list bin_item = recycle_bin_item(in_bin.name());
    ASSERT_TRUE(bin_item) << "the trashed folder is not among the bin's items";
    win::unique_item_id_list network, printers;
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, network.put()), S_OK);
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_PRINTERS, printers.put()), S_OK);

    // A folder of the bin item's name, with junk, where a relative path would lead.
    const TempDir working;
    const std::filesystem::path junk = working / in_bin.name() / L"old.bak";
    write_file(junk, 100);
    set_age(junk, std::chrono::hours(72));
    const CurrentDirectoryOverride in_working(working.path());

    const struct {
        const char *what;
        PCIDLIST_ABSOLUTE item;
    } items[] = {
        {"an item of the Recycle Bin", bin_item.get()},
        {"Network", network.get()},
        {"Printers", printers.get()},
    };
    for (const auto &c : items) {
        SCOPED_TRACE(c.what);
        wchar_t buffer[MAX_PATH] = {};
        ASSERT_TRUE(::SHGetPathFromIDListW(c.item, buffer)) << "Wine no longer answers a path";
        const std::wstring answered(buffer);
        ASSERT_FALSE(answered.size() >= 3 && answered[1] == L':' && answered[2] == L'\\')
            << "Wine now answers a drive's path";

        picked = c.item;
        record.boxes.clear();
        record.box_answer = IDNO; // clean at once
        const std::size_t lines = log_lines(window->log_hwnd).size();
        command(window->hwnd, IDC_SCAN_FOLDER);
        EXPECT_FALSE(window->worker.joinable());
        wait_for_run(*window);
        EXPECT_TRUE(record.boxes.empty());
        EXPECT_TRUE(lines_after(window->log_hwnd, lines).empty());
        EXPECT_TRUE(entry_exists(junk));
    }
}

} // namespace
} // namespace vek::test
