// The console's reading rules: numbers, yes/no answers and whole lines taken
// from the input as it comes, so that one line can answer several prompts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vek::console {

// Where the console reads from: standard input in the program, a string in
// tests. `read` answers 0 only at the end of the input.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual std::size_t read(char *buffer, std::size_t capacity) = 0;
};

class StringSource final : public InputSource {
public:
    explicit StringSource(std::string_view text) : rest(text) {}
    std::size_t read(char *buffer, std::size_t capacity) override;

private:
    std::string_view rest;
};

enum class ReadStatus {
    number,
    no_number,    // no digit where the number should start, or out of range
    end_of_input, // nothing but blanks before the end
};

template <typename T> struct NumberRead {
    ReadStatus status = ReadStatus::end_of_input;
    T value = 0;
};

class InputReader {
public:
    explicit InputReader(InputSource &source) : source(source) {}
    InputReader(const InputReader &) = delete;
    InputReader &operator=(const InputReader &) = delete;

    // Skips blanks and line breaks, takes one optional sign and the digits
    // after it; the first other character stays for the next read.
    NumberRead<std::int32_t> read_int32();
    // The same, as an unsigned 32-bit number: a minus sign negates modulo 2^32.
    NumberRead<std::uint32_t> read_hours();
    // The next non-blank character: y or Y is yes; everything else, and the
    // end of the input, is no.
    bool read_yes_no();
    // The rest of the current line without its line break; nullopt when the
    // input has ended before it.
    std::optional<std::string> read_line();
    // Drops the rest of the current line, its line break included.
    void discard_line();

private:
    struct Scanned {
        ReadStatus status = ReadStatus::end_of_input;
        bool negative = false;
        std::uint64_t magnitude = 0; // valid only when `status` is number
    };
    Scanned scan_number();
    void skip_blanks();
    int peek();
    void advance() { ++position; }

    InputSource &source;
    std::array<char, 4096> buffer{};
    std::size_t position = 0;
    std::size_t length = 0;
    bool ended = false;
};

// The --min-age rule on one argument: leading blanks, one sign, the digits;
// the rest is ignored. nullopt without a digit or above 4294967295.
std::optional<std::uint32_t> parse_hours(std::string_view text);

} // namespace vek::console
