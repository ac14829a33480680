// The resources of a built program, read without running it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>

namespace vek::test {

// A program file mapped as an image of resources only.
class LoadedImage {
public:
    explicit LoadedImage(const std::filesystem::path &path);
    LoadedImage(const LoadedImage &) = delete;
    LoadedImage &operator=(const LoadedImage &) = delete;
    ~LoadedImage();
    HMODULE module;
};

// The bytes of one resource; empty when it is missing.
std::string_view resource(HMODULE module, LPCWSTR name, LPCWSTR type);

} // namespace vek::test
