// Status of a path with links followed, and the link classes of listed entries.
#pragma once

#include <cstdint>
#include <string>

#include "vek/win32_result.hpp"

namespace vek::utils {

enum class EntryKind {
    file,
    folder,       // entered by the walk
    symbolic_link, // never counted, never entered, never deleted through
    junction,     // counted, never entered (mount points and other name surrogates)
};

// Pure: how the walk treats a listed entry, from its own attributes and, when
// FILE_ATTRIBUTE_REPARSE_POINT is set, its reparse tag.
EntryKind classify_entry(std::uint32_t attributes, std::uint32_t reparse_tag) noexcept;

struct FileStatus {
    Win32Result result; // ok: the status was read
    bool is_directory = false;
    std::uint64_t size = 0;
    std::int64_t last_write = 0; // 100 ns units since 1601
};

// Status with links followed. `long_path` is in the \\?\ form.
FileStatus status_following_links(const std::wstring &long_path) noexcept;

// The not-found errors: 2, 3, 53, 64, 123, 267.
bool is_not_found_error(unsigned long error_code) noexcept;

} // namespace vek::utils
