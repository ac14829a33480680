// The console's visible face: style sequences, tagged lines, the section
// header, the per-module result line, the summary box and the banner. Every
// operation writes its pieces in order to an Output; nothing is read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vek::console {

inline constexpr std::string_view ANSI_RESET = "\x1b[0m";
inline constexpr std::string_view ANSI_BOLD = "\x1b[1m";
inline constexpr std::string_view ANSI_DIM = "\x1b[2m";
inline constexpr std::string_view ANSI_RED = "\x1b[31m";
inline constexpr std::string_view ANSI_GREEN = "\x1b[32m";
inline constexpr std::string_view ANSI_CYAN = "\x1b[36m";
inline constexpr std::string_view ANSI_BRIGHT_GREEN = "\x1b[92m";
inline constexpr std::string_view ANSI_BRIGHT_YELLOW = "\x1b[93m";
inline constexpr std::string_view ANSI_BRIGHT_CYAN = "\x1b[96m";

// Where the console writes: standard output in the program, a string in tests.
// The bytes are UTF-8 and are written unchanged ("\n" stays LF).
class Output {
public:
    virtual ~Output() = default;
    virtual void write(std::string_view bytes) = 0;
};

class StringOutput final : public Output {
public:
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

// Writes the pieces in order, in one write.
void write_pieces(Output &out, std::initializer_list<std::string_view> pieces);

// `text` filled out with blanks to `width` characters; a longer text stays whole.
std::string pad_right(std::string_view text, std::size_t width);
std::string pad_left(std::string_view text, std::size_t width);

void print_banner(Output &out);
void print_error(Output &out, std::string_view text);
void print_info(Output &out, std::string_view text);
void print_success(Output &out, std::string_view text);
void print_warning(Output &out, std::string_view text);
void print_header(Output &out, std::string_view text);
void print_module_result(Output &out, std::string_view tag, std::string_view name,
                         std::uint64_t count, std::uint64_t bytes, bool cleaned);
void print_summary(Output &out, std::uint64_t count, std::uint64_t bytes, std::uint64_t failed,
                   bool preview);

} // namespace vek::console
