// Outcomes of the removal steps for the tests of what the uninstaller
// tells and shows, without running the steps.
#pragma once

#include "removal_steps.hpp"

#include <string>

namespace vek::test {

// What an uninstall of the folder did, built up one fact at a time; at first
// the shortcuts and entries deleted and, in a folder the steps may empty,
// the three programs there gone or (the uninstaller) going.
class Outcome {
public:
    explicit Outcome(std::wstring folder,
                     uninstall::FolderVerdict verdict = uninstall::FolderVerdict::installation) {
        outcome_.install_dir = std::move(folder);
        outcome_.verdict = verdict;
        outcome_.steps.shortcuts_deleted = true;
        outcome_.steps.entries_deleted = true;
        if (!uninstall::removes_programs(verdict))
            return;
        outcome_.folder.run = true;
        for (const wchar_t *name : uninstall::PROGRAM_FILES)
            outcome_.folder.programs.push_back(
                {outcome_.install_dir + L"\\" + name, uninstall::ProgramState::removed});
        outcome_.folder.programs[2].state = uninstall::ProgramState::removal_pending;
        outcome_.folder.pending_file = outcome_.folder.programs[2].path;
    }
    Outcome &deleted(bool shortcuts, bool entries) {
        outcome_.steps.shortcuts_deleted = shortcuts;
        outcome_.steps.entries_deleted = entries;
        return *this;
    }
    Outcome &not_deleted(std::wstring name) {
        outcome_.steps.not_deleted.push_back(std::move(name));
        return *this;
    }
    Outcome &path_value_kept(std::wstring key) {
        outcome_.steps.path_values_kept.push_back(std::move(key));
        return *this;
    }
    Outcome &program(std::size_t index, uninstall::ProgramState state) {
        outcome_.folder.programs[index].state = state;
        return *this;
    }
    Outcome &other_files() {
        outcome_.folder.holds_other_entries = true;
        return *this;
    }
    operator const uninstall::UninstallOutcome &() const { return outcome_; }

private:
    uninstall::UninstallOutcome outcome_;
};

} // namespace vek::test
