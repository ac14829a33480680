// The folder that the picker's item names. The shell writes it into a buffer
// of MAX_PATH characters: Wine then cuts a longer path at 259 characters and
// still answers success, Windows fails. A path that fills the buffer is used
// only when the item's own names show that it is whole.
#pragma once

#include <windows.h>
#include <shtypes.h>

#include <optional>
#include <string>

namespace vek::gui {

enum class PickedPathVerdict {
    none,     // the item has no full file-system path: nothing is said
    whole,    // the path may be used
    too_long, // it may have been cut short: refused, and the user is told
};

// `answered`: what the shell wrote into its MAX_PATH buffer (nullopt: the call
// failed). `rebuilt`: the item's path made from the nearest ancestor whose path
// came back whole and the parsing names of the items below it (nullopt: it
// cannot be made).
[[nodiscard]] PickedPathVerdict judge_picked_path(const std::optional<std::wstring> &answered,
                                                  const std::optional<std::wstring> &rebuilt);

struct PickedFolder {
    PickedPathVerdict verdict = PickedPathVerdict::none;
    std::wstring path; // for `whole`
};

[[nodiscard]] PickedFolder read_picked_folder(PCIDLIST_ABSOLUTE item);

} // namespace vek::gui
