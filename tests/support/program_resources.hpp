// The resources embedded in a program file, read without running it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>

namespace vek::test {

class ProgramResources {
public:
    explicit ProgramResources(const std::filesystem::path &program);
    ProgramResources(const ProgramResources &) = delete;
    ProgramResources &operator=(const ProgramResources &) = delete;
    ~ProgramResources();

    [[nodiscard]] bool loaded() const { return module_ != nullptr; }
    [[nodiscard]] HMODULE module() const { return module_; }
    // The resource's bytes; empty when the file has no such resource.
    [[nodiscard]] std::string_view find(LPCWSTR name, LPCWSTR type) const;

private:
    HMODULE module_;
};

} // namespace vek::test
