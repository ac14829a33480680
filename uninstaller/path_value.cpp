/*
 * Edits a `Path` value in the registry by reading it whole, dropping the folder's entries and
 * writing the rest back. remove_folder_from_path_value does the registry work, while
 * path_without_folder and names_folder work on text alone. Variables are not expanded, so an entry
 * such as `%ProgramFiles%\VEK` is compared as it is written.
 */
#include "path_value.hpp"

#include "win_handles.hpp"

#include <vector>

namespace vek::uninstall {

namespace {

constexpr DWORD PATH_BUFFER_BYTES = 65536;

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

std::wstring_view without_trailing_separators(std::wstring_view text) {
    while (!text.empty() && is_separator(text.back()))
        text.remove_suffix(1);
    return text;
}

wchar_t ascii_upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool same_character(wchar_t a, wchar_t b) {
    return ascii_upper(a) == ascii_upper(b) || (is_separator(a) && is_separator(b));
}

} // namespace

bool names_folder(std::wstring_view entry, std::wstring_view folder) {
    entry = without_trailing_separators(entry);
    folder = without_trailing_separators(folder);
    if (entry.size() != folder.size())
        return false;
    for (std::size_t i = 0; i < entry.size(); ++i)
        if (!same_character(entry[i], folder[i]))
            return false;
    return true;
}

std::wstring path_without_folder(std::wstring_view path, std::wstring_view folder) {
    std::wstring kept;
    while (!path.empty()) {
        const std::size_t end = path.find(L';');
        const std::wstring_view entry = path.substr(0, end);
        // The last entry has no semicolon, and npos + 1 would wrap to 0 and loop forever, so the
        // whole rest is removed instead. Taking `C:\VEK` out of `A;;C:\VEK\;B` keeps A, skips the
        // empty entry, drops the third once its trailing separator is ignored, and gives `A;B`.
        path.remove_prefix(end == std::wstring_view::npos ? path.size() : end + 1);
        if (entry.empty() || names_folder(entry, folder))
            continue;
        if (!kept.empty())
            kept += L';';
        kept += entry;
    }
    return kept;
}

PathEdit remove_folder_from_path_value(HKEY root, const wchar_t *sub_key,
                                       const std::wstring &install_dir) {
    unique_registry_key key;
    if (const LSTATUS status = RegOpenKeyExW(root, sub_key, 0, KEY_READ | KEY_WRITE, key.put());
        status != ERROR_SUCCESS)
        return status == ERROR_FILE_NOT_FOUND ? PathEdit::absent : PathEdit::failed;
    // The query counts in bytes, the vector in characters: 65,536 bytes are 32,768 of them. A
    // larger value makes the query fail, so a shortened text is never written back.
    std::vector<wchar_t> buffer(PATH_BUFFER_BYTES / sizeof(wchar_t), L'\0');
    DWORD type = REG_EXPAND_SZ;
    DWORD size = PATH_BUFFER_BYTES;
    if (const LSTATUS status = RegQueryValueExW(key.get(), L"Path", nullptr, &type,
                                                reinterpret_cast<BYTE *>(buffer.data()), &size);
        status != ERROR_SUCCESS)
        return status == ERROR_FILE_NOT_FOUND ? PathEdit::absent : PathEdit::failed;
    // The environment takes no other type for its Path; its bytes are no text
    // to rewrite.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return PathEdit::absent;
    // The value need not end with a NUL: it ends at the first one, or at the
    // bytes the query returned.
    std::wstring_view value(buffer.data(), size / sizeof(wchar_t));
    value = value.substr(0, value.find(L'\0'));
    const std::wstring kept = path_without_folder(value, install_dir);
    // The size is in bytes and includes the terminator. The value is written even when no entry
    // matched, so `rewritten` does not say that the folder was listed.
    if (RegSetValueExW(key.get(), L"Path", 0, type, reinterpret_cast<const BYTE *>(kept.c_str()),
                       static_cast<DWORD>((kept.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        return PathEdit::failed;
    return PathEdit::rewritten;
}

} // namespace vek::uninstall
