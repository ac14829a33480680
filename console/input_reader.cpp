/*
 * Reads numbers, answers and lines one character at a time from a buffered source. Everything goes
 * through peek, which refills the buffer only when a character is needed, and advance, which may
 * follow only a peek that did not give END. What one read leaves unconsumed stays for the next, so
 * the position in the buffer is the state the reads share.
 */
#include "input_reader.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vek::console {

namespace {

constexpr int END = -1;
constexpr std::uint64_t UINT32_LIMIT = std::numeric_limits<std::uint32_t>::max();

bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::size_t StringSource::read(char *target, std::size_t capacity) {
    const std::size_t n = std::min(capacity, rest.size());
    std::memcpy(target, rest.data(), n);
    rest.remove_prefix(n);
    return n;
}

int InputReader::peek() {
    if (position == length) {
        if (ended)
            return END;
        position = 0;
        length = source.read(buffer.data(), buffer.size());
        // An answer of 0 is final: `ended` keeps the source from being asked again.
        if (length == 0) {
            ended = true;
            return END;
        }
    }
    // The cast keeps bytes from 0x80 up in the range 128 to 255, so none of them can be mistaken
    // for END.
    return static_cast<unsigned char>(buffer[position]);
}

void InputReader::skip_blanks() {
    while (is_blank(peek()))
        advance();
}

InputReader::Scanned InputReader::scan_number() {
    Scanned result;
    skip_blanks();
    int c = peek();
    if (c == END)
        return result;
    // From here on there is input, so a lone sign or a letter gives no_number. The sign is used
    // up, the character after it is not.
    result.status = ReadStatus::no_number;
    if (c == '+' || c == '-') {
        result.negative = c == '-';
        advance();
        c = peek();
    }
    if (!is_digit(c))
        return result;
    bool too_large = false;
    std::uint64_t magnitude = 0;
    // Every digit is taken, also past the range, so that none is left over.
    for (; is_digit(c); advance(), c = peek()) {
        if (!too_large) {
            // The value is at most 4294967295 before this step and so at most 42949672959 after
            // it, which fits 64 bits; once past the limit, too_large stops the sum.
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
            too_large = magnitude > UINT32_LIMIT;
        }
    }
    if (!too_large) {
        result.status = ReadStatus::number;
        result.magnitude = magnitude;
    }
    return result;
}

NumberRead<std::int32_t> InputReader::read_int32() {
    const Scanned s = scan_number();
    NumberRead<std::int32_t> result{s.status, 0};
    if (s.status != ReadStatus::number)
        return result;
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is no_number.
    // Negating in 64 bits below avoids an overflow for that value.
    const std::uint64_t limit = s.negative ? 2147483648u : 2147483647u;
    if (s.magnitude > limit) {
        result.status = ReadStatus::no_number;
        return result;
    }
    const auto signed_magnitude = static_cast<std::int64_t>(s.magnitude);
    result.value = static_cast<std::int32_t>(s.negative ? -signed_magnitude : signed_magnitude);
    return result;
}

NumberRead<std::uint32_t> InputReader::read_hours() {
    const Scanned s = scan_number();
    NumberRead<std::uint32_t> result{s.status, 0};
    if (s.status == ReadStatus::number) {
        const auto magnitude = static_cast<std::uint32_t>(s.magnitude);
        // For example, -24 gives 4294967272.
        result.value = s.negative ? 0u - magnitude : magnitude;
    }
    return result;
}

bool InputReader::read_yes_no() {
    skip_blanks();
    const int c = peek();
    if (c == END)
        return false;
    advance();
    return c == 'y' || c == 'Y';
}

std::optional<std::string> InputReader::read_line() {
    // Looking first tells an empty line, which gives an empty string, from the end of the input. A
    // carriage return before the line break stays in the text.
    if (peek() == END)
        return std::nullopt;
    std::string line;
    for (int c = peek(); c != END; c = peek()) {
        advance();
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    return line;
}

void InputReader::discard_line() {
    for (int c = peek(); c != END; c = peek()) {
        advance();
        if (c == '\n')
            return;
    }
}

std::optional<std::uint32_t> parse_hours(std::string_view text) {
    StringSource source(text);
    InputReader reader(source);
    const NumberRead<std::uint32_t> read = reader.read_hours();
    if (read.status != ReadStatus::number)
        return std::nullopt;
    return read.value;
}

} // namespace vek::console
