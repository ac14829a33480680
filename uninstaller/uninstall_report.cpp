#include "uninstall_report.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace vek::uninstall {

namespace {

constexpr const wchar_t *SUCCESS_TEXT =
    L"VEK Varuvid đã được gỡ cài đặt hoàn toàn khỏi máy tính của bạn.";
constexpr const wchar_t *SUCCESS_TITLE = L"Gỡ cài đặt thành công";

constexpr const wchar_t *SHORTCUTS_AND_ENTRIES_DELETED =
    L"Các lối tắt và mục gỡ cài đặt của VEK Varuvid đã được xóa.";
constexpr const wchar_t *SHORTCUTS_DELETED = L"Các lối tắt của VEK Varuvid đã được xóa.";
constexpr const wchar_t *ENTRIES_DELETED = L"Các mục gỡ cài đặt của VEK Varuvid đã được xóa.";
constexpr const wchar_t *NOT_DELETED = L"Không thể xóa các mục sau:";
constexpr const wchar_t *PATH_VALUES_KEPT =
    L"Không thể xóa thư mục cài đặt khỏi giá trị Path trong:";

constexpr const wchar_t *PROGRAMS_AND_FOLDER_DELETED =
    L"Các tệp chương trình và thư mục cài đặt của VEK Varuvid đã được xóa.";
constexpr const wchar_t *PROGRAMS_DELETED = L"Các tệp chương trình của VEK Varuvid đã được xóa.";
constexpr const wchar_t *PROGRAMS_FAILED = L"Không thể xóa các tệp chương trình sau:";
constexpr const wchar_t *PROGRAMS_NOT_PLAIN =
    L"Các tệp sau không phải là tệp thông thường (có thể là liên kết) nên không bị xóa:";
constexpr const wchar_t *FOLDER_HOLDS_OTHERS =
    L"Thư mục cài đặt được giữ lại vì còn chứa các tệp khác:";
constexpr const wchar_t *FOLDER_KEPT = L"Vì vậy thư mục cài đặt được giữ lại:";

constexpr const wchar_t *PROGRAMS_KEPT_IN =
    L"Các tệp chương trình vẫn được giữ nguyên trong thư mục:";
constexpr const wchar_t *FOLDER_UNKNOWN =
    L"Không xác định được thư mục cài đặt nên các tệp chương trình vẫn được giữ nguyên.";

constexpr const wchar_t *DEFERRED_START_FAILED =
    L"Không thể bắt đầu xóa tệp gỡ cài đặt, tệp vẫn còn tại:";

struct RefusalReason {
    FolderVerdict verdict;
    const wchar_t *sentence;
};
constexpr std::array<RefusalReason, 5> REFUSAL_REASONS{{
    {FolderVerdict::expanding_character,
     L"Đường dẫn của thư mục này có ký tự % hoặc ! nên không bị xóa."},
    {FolderVerdict::trailing_blank_or_dot,
     L"Tên thư mục này kết thúc bằng dấu cách hoặc dấu chấm nên không bị xóa."},
    {FolderVerdict::too_long_for_command, L"Đường dẫn của thư mục này quá dài nên không bị xóa."},
    {FolderVerdict::drive_root,
     L"Thư mục này không phải là thư mục cài đặt riêng của VEK Varuvid nên không bị xóa."},
    {FolderVerdict::own_folder,
     L"Thư mục này không phải là thư mục cài đặt riêng của VEK Varuvid nên không bị xóa."},
}};

// Paragraphs joined by an empty line.
class Paragraphs {
public:
    void add(const std::wstring &paragraph) {
        if (!text_.empty())
            text_ += L"\n\n";
        text_ += paragraph;
    }
    void add_list(const wchar_t *heading, const std::vector<std::wstring> &lines) {
        if (lines.empty())
            return;
        std::wstring paragraph = heading;
        for (const std::wstring &line : lines)
            paragraph += L"\n" + line;
        add(paragraph);
    }
    [[nodiscard]] const std::wstring &text() const { return text_; }

private:
    std::wstring text_;
};

std::vector<std::wstring> paths_in(const FolderRemoval &folder, ProgramState state) {
    std::vector<std::wstring> paths;
    for (const ProgramFile &program : folder.programs)
        if (program.state == state)
            paths.push_back(program.path);
    return paths;
}

bool any_removed(const FolderRemoval &folder) {
    return std::any_of(folder.programs.begin(), folder.programs.end(), [](const ProgramFile &p) {
        return p.state == ProgramState::removed || p.state == ProgramState::removal_pending;
    });
}

void add_steps(Paragraphs &box, const StepReport &steps) {
    if (steps.shortcuts_deleted && steps.entries_deleted)
        box.add(SHORTCUTS_AND_ENTRIES_DELETED);
    else if (steps.shortcuts_deleted)
        box.add(SHORTCUTS_DELETED);
    else if (steps.entries_deleted)
        box.add(ENTRIES_DELETED);
    box.add_list(NOT_DELETED, steps.not_deleted);
    box.add_list(PATH_VALUES_KEPT, steps.path_values_kept);
}

void add_refused_folder(Paragraphs &box, const UninstallOutcome &outcome) {
    const auto reason =
        std::find_if(REFUSAL_REASONS.begin(), REFUSAL_REASONS.end(),
                     [&](const RefusalReason &row) { return row.verdict == outcome.verdict; });
    if (reason == REFUSAL_REASONS.end()) {
        box.add(FOLDER_UNKNOWN);
        return;
    }
    box.add(std::wstring(PROGRAMS_KEPT_IN) + L"\n" + outcome.install_dir);
    box.add(reason->sentence);
}

void add_removed_folder(Paragraphs &box, const UninstallOutcome &outcome) {
    const FolderRemoval &folder = outcome.folder;
    box.add_list(PROGRAMS_FAILED, paths_in(folder, ProgramState::failed));
    box.add_list(PROGRAMS_NOT_PLAIN, paths_in(folder, ProgramState::not_a_plain_file));
    if (folder.removes_folder()) {
        box.add(PROGRAMS_AND_FOLDER_DELETED);
        return;
    }
    if (!folder.programs_left() && any_removed(folder))
        box.add(PROGRAMS_DELETED);
    const wchar_t *kept = folder.holds_other_entries ? FOLDER_HOLDS_OTHERS : FOLDER_KEPT;
    box.add(std::wstring(kept) + L"\n" + outcome.install_dir);
}

} // namespace

MessageBoxText outcome_message(const UninstallOutcome &outcome) {
    const bool refused = !removes_programs(outcome.verdict);
    const bool failed = !outcome.steps.not_deleted.empty() ||
                        !outcome.steps.path_values_kept.empty() || outcome.folder.programs_left();
    if (!refused && !failed && outcome.folder.removes_folder())
        return {SUCCESS_TEXT, SUCCESS_TITLE, MB_OK | MB_ICONINFORMATION};
    Paragraphs box;
    add_steps(box, outcome.steps);
    if (refused)
        add_refused_folder(box, outcome);
    else
        add_removed_folder(box, outcome);
    if (failed)
        return {box.text(), PROGRAM_TITLE, MB_OK | MB_ICONWARNING};
    return {box.text(), refused ? PROGRAM_TITLE : SUCCESS_TITLE, MB_OK | MB_ICONINFORMATION};
}

MessageBoxText deferred_start_failed_message(const UninstallOutcome &outcome) {
    return {std::wstring(DEFERRED_START_FAILED) + L"\n" + outcome.folder.pending_file,
            PROGRAM_TITLE, MB_OK | MB_ICONWARNING};
}

int silent_exit_code(const UninstallOutcome &outcome, DeferredStart start) {
    if (!removes_programs(outcome.verdict))
        return EXIT_FOLDER_KEPT;
    if (outcome.folder.programs_left() || start == DeferredStart::failed)
        return EXIT_PROGRAMS_LEFT;
    return EXIT_DONE;
}

} // namespace vek::uninstall
