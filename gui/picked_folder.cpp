#include "picked_folder.hpp"

#include "vek/unique.hpp"
#include "vek/unique_gui.hpp"

#include <shlobj.h>
#include <shlwapi.h>

#include <string_view>
#include <vector>

namespace vek::gui {

namespace {

// Longer than this, the text fills the shell's buffer and may have been cut.
constexpr std::size_t WHOLE_PATH_LIMIT = MAX_PATH - 1;

std::optional<std::wstring> shell_path(PCIDLIST_ABSOLUTE item) {
    wchar_t path[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(item, path))
        return std::nullopt;
    return std::wstring(path);
}

// The name of the item's last part inside its folder, as a file-system name.
std::optional<std::wstring> parsing_name(PCIDLIST_ABSOLUTE item) {
    win::com_ptr<IShellFolder> folder;
    PCUITEMID_CHILD child = nullptr;
    if (FAILED(::SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void **>(folder.put()),
                                &child)))
        return std::nullopt;
    SFGAOF attributes = SFGAO_FILESYSTEM;
    if (FAILED(folder.get()->GetAttributesOf(1, &child, &attributes)) ||
        !(attributes & SFGAO_FILESYSTEM))
        return std::nullopt;
    STRRET name{};
    if (FAILED(folder.get()->GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING, &name)))
        return std::nullopt;
    win::unique_cotaskmem_string text;
    if (FAILED(::StrRetToStrW(&name, child, text.put())))
        return std::nullopt;
    return std::wstring(text.get());
}

std::optional<std::wstring> rebuilt_path(PCIDLIST_ABSOLUTE item) {
    const win::unique_item_id_list ancestor(::ILCloneFull(item));
    if (!ancestor)
        return std::nullopt;
    std::vector<std::wstring> names;     // the innermost first
    while (!ILIsEmpty(ancestor.get())) { // a macro in some SDKs
        std::optional<std::wstring> name = parsing_name(ancestor.get());
        if (!name)
            return std::nullopt;
        names.push_back(std::move(*name));
        ::ILRemoveLastID(ancestor.get());
        std::optional<std::wstring> path = shell_path(ancestor.get());
        if (!path || path->size() >= WHOLE_PATH_LIMIT)
            continue;
        for (auto name_below = names.rbegin(); name_below != names.rend(); ++name_below) {
            if (!path->empty() && path->back() != L'\\')
                path->push_back(L'\\');
            *path += *name_below;
        }
        return path;
    }
    return std::nullopt;
}

// A drive's folder (X:\...) or a network share's (\\server\share...). Wine
// answers other texts too: the bare name of an item of the Recycle Bin,
// "::{...}" for a virtual folder; walked, they would name a folder of the
// current directory.
bool is_full_path(std::wstring_view path) {
    const auto is_letter = [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    };
    if (path.size() >= 3 && is_letter(path[0]) && path[1] == L':' && path[2] == L'\\')
        return true;
    if (path.size() < 3 || path.substr(0, 2) != L"\\\\" || path[2] == L'?' || path[2] == L'.')
        return false;
    const std::size_t share = path.find(L'\\', 2);
    return share != std::wstring_view::npos && share > 2 && share + 1 < path.size() &&
           path[share + 1] != L'\\';
}

} // namespace

PickedPathVerdict judge_picked_path(const std::optional<std::wstring> &answered,
                                    const std::optional<std::wstring> &rebuilt) {
    if (answered && !is_full_path(*answered))
        return PickedPathVerdict::none;
    if (answered && (answered->size() < WHOLE_PATH_LIMIT || answered == rebuilt))
        return PickedPathVerdict::whole;
    if (answered || (rebuilt && rebuilt->size() >= WHOLE_PATH_LIMIT))
        return PickedPathVerdict::too_long;
    return PickedPathVerdict::none;
}

PickedFolder read_picked_folder(PCIDLIST_ABSOLUTE item) {
    const std::optional<std::wstring> answered = shell_path(item);
    // Only a path that fills the buffer needs the item's own names.
    const bool filled = !answered || answered->size() >= WHOLE_PATH_LIMIT;
    const std::optional<std::wstring> rebuilt = filled ? rebuilt_path(item) : std::nullopt;
    const PickedPathVerdict verdict = judge_picked_path(answered, rebuilt);
    return {verdict, verdict == PickedPathVerdict::whole ? *answered : std::wstring()};
}

} // namespace vek::gui
