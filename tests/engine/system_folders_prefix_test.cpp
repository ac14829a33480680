// The known-folder lookups and their fallbacks, through the prefix's own
// shell-folder registry values and this process's variables.
#include "vek/system_folders.hpp"

#include "prefix_state.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vek::test::FolderSandbox;
using vek::test::KnownFolder;

struct Lookup {
    const char *name;
    const wchar_t *variable;
    KnownFolder folder;
    std::function<std::filesystem::path()> lookup;
    std::function<std::filesystem::path(const FolderSandbox &)> sandboxed;
    std::wstring last_row; // when neither source answers
};

std::vector<Lookup> lookups() {
    return {
        {"local", L"LOCALAPPDATA", KnownFolder::local_app_data, vek::utils::local_app_data_dir,
         [](const FolderSandbox &s) { return s.local(); }, L""},
        {"roaming", L"APPDATA", KnownFolder::roaming_app_data, vek::utils::roaming_app_data_dir,
         [](const FolderSandbox &s) { return s.roaming(); }, L""},
        {"program data", L"ProgramData", KnownFolder::program_data, vek::utils::program_data_dir,
         [](const FolderSandbox &s) { return s.program_data(); }, L"C:/ProgramData"},
        {"profile", L"USERPROFILE", KnownFolder::profiles_parent, vek::utils::user_profile_dir,
         [](const FolderSandbox &s) { return s.profile(); }, L""},
    };
}

TEST(KnownFolderLookups, AnswerTheShellsFolder) {
    for (const auto &l : lookups()) {
        FolderSandbox sandbox;
        // The variable names another folder: the answer must be the shell's.
        vek::test::EnvironmentOverride elsewhere(l.variable, L"C:\\vek-elsewhere");
        EXPECT_EQ(l.lookup().native(), l.sandboxed(sandbox).native()) << l.name;
    }
}

TEST(KnownFolderLookups, FallBackToTheVariableAsItIsSet) {
    for (const auto &l : lookups()) {
        for (std::size_t padding : {0u, 300u}) { // past the first 260-character buffer too
            FolderSandbox sandbox;
            // Letters outside the ANSI code page, and a fullwidth one that its
            // best-fit mapping would turn into a plain "j": all must come back.
            const std::wstring value =
                (sandbox.root() / (L"From Variable Caf\u00E9 Th\u01B0 m\u1EE5c \uFF4A" +
                                   std::wstring(padding, L'v')))
                    .wstring();
            sandbox.fail_known_folder(l.folder, value);
            EXPECT_EQ(l.lookup().native(), value) << l.name << " " << padding;
        }
    }
}

TEST(KnownFolderLookups, WithoutAUsableVariableTheLastRowAnswers) {
    const std::optional<std::wstring> variables[] = {
        std::nullopt, std::wstring(), std::wstring(L"relative\\folder"),
        std::wstring(L"C:relative"), std::wstring(L"\\rooted\\on\\the\\current\\drive")};
    for (const auto &l : lookups()) {
        for (const auto &variable : variables) {
            FolderSandbox sandbox;
            sandbox.fail_known_folder(l.folder, variable);
            EXPECT_EQ(l.lookup().native(), l.last_row)
                << l.name << " with " << (variable ? variable->size() : 0) << " characters";
        }
    }
}

TEST(KnownFolderLookups, AreAskedAfreshAtEveryCall) {
    FolderSandbox sandbox;
    EXPECT_EQ(vek::utils::local_app_data_dir(), sandbox.local());
    {
        FolderSandbox other;
        EXPECT_EQ(vek::utils::local_app_data_dir(), other.local());
    }
    EXPECT_EQ(vek::utils::local_app_data_dir(), sandbox.local());
}

} // namespace
