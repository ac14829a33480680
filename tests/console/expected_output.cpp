/*
 * Compares program output with templates. expand turns a template into a flat list of segments,
 * either fixed text or a numeric field, filling in named values, numbered arguments and, by
 * calling itself, fixture files from the "expected" folder beside the test. output_matches then
 * moves one position through the actual output, segment by segment, while expected_text joins the
 * segments into one string for an exact comparison. Mistakes in a template throw; a difference in
 * the output comes back as a failed assertion.
 */
#include "expected_output.hpp"

#include "process_runner.hpp"
#include "temp_tree.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vek::test {

namespace {

enum class Kind { literal, count, size, number };

// A field carries only its kind; its text stays empty, as the digits are known only from the
// actual output.
struct Segment {
    Kind kind = Kind::literal;
    std::string text; // for literals
};

using Segments = std::vector<Segment>;

// Drops empty text and joins neighbouring literals, so a list built through here has no two
// literals in a row. A mismatch can then show the expected text beyond the spot where a value or
// fixture was put in.
void append_literal(Segments &out, const std::string &text) {
    if (text.empty())
        return;
    if (!out.empty() && out.back().kind == Kind::literal)
        out.back().text += text;
    else
        out.push_back({Kind::literal, text});
}

void append(Segments &out, const Segments &part) {
    for (const Segment &s : part) {
        if (s.kind == Kind::literal)
            append_literal(out, s.text);
        else
            out.push_back(s);
    }
}

// Leaves kind as it was when the name is not a field, so callers must look at the result first.
bool field_kind(const std::string &name, Kind &kind) {
    if (name == "COUNT")
        kind = Kind::count;
    else if (name == "SIZE")
        kind = Kind::size;
    else if (name == "NUMBER")
        kind = Kind::number;
    else
        return false;
    return true;
}

// Takes off one final line break, so that a fixture can stand in the middle of a line. A file that
// ends in two keeps one of them.
std::string read_fixture(const std::string &name) {
    std::string text = read_text(executable_folder() / "expected" / (name + ".txt"));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Only \e is translated; other backslashes stay, as in C:\Windows.
std::string with_escapes(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'e') {
            out.push_back('\x1b');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// "2,2.05 KB" gives "2" and "2.05 KB". Text without a comma comes back as one part, and empty text
// as one empty part. On the last part the length is far too large, which substr cuts to the end of
// the text.
std::vector<std::string> split_arguments(const std::string &text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// The reference points into the caller's map, so it holds as long as the map does.
const std::string &value_of(const std::string &fixture, const FixtureValues &values,
                            const std::string &key) {
    const auto it = values.find(key);
    if (it == values.end())
        throw std::runtime_error(fixture + ": no value for " + key);
    return it->second;
}

Segments expand(const std::string &name, const std::string &template_text,
                const FixtureValues &values, const std::vector<Segments> &positional, int depth) {
    // Stops fixtures that include themselves, directly or in a circle, before the recursion runs
    // away.
    if (depth > 8)
        throw std::runtime_error("fixtures include each other: " + name);
    // Escapes are translated before values go in, so a path such as C:\eggs in a value keeps its
    // backslash and its e. Braces inside a value are not expanded either.
    const std::string text = with_escapes(template_text);
    Segments out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('{', i);
        const std::size_t close =
            open == std::string::npos ? std::string::npos : text.find('}', open);
        // With no further complete {...} the rest is plain text, a lone opening brace included.
        if (close == std::string::npos) {
            append_literal(out, text.substr(i));
            break;
        }
        append_literal(out, text.substr(i, open - i));
        const std::string token = text.substr(open + 1, close - open - 1);
        i = close + 1;
        Kind kind{};
        if (!token.empty() && token[0] == '@') {
            const std::size_t colon = token.find(':');
            std::vector<Segments> args;
            if (colon != std::string::npos) {
                // A token ends at the first closing brace, so arguments cannot hold {NAME}; $NAME
                // passes a value instead, and *COUNT, *SIZE or *NUMBER passes a field. With AGE at
                // 48, {@menu:$AGE} makes {1} in the menu fixture read 48.
                for (const std::string &arg : split_arguments(token.substr(colon + 1))) {
                    Kind arg_kind{};
                    if (!arg.empty() && arg[0] == '*' && field_kind(arg.substr(1), arg_kind))
                        args.push_back({{arg_kind, {}}});
                    else if (!arg.empty() && arg[0] == '$')
                        args.push_back({{Kind::literal, value_of(name, values, arg.substr(1))}});
                    else
                        args.push_back({{Kind::literal, arg}});
                }
            }
            // For "@menu:$AGE" the colon is at 5, so 4 characters from position 1 give "menu".
            const std::string included =
                token.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
            // The included fixture sees the same named values but only its own arguments; the
            // including text's numbered ones do not carry over.
            append(out, expand(included, read_fixture(included), values, args, depth + 1));
        } else if (field_kind(token, kind)) {
            // Field names are tried before the values, so an entry called COUNT, SIZE or NUMBER in
            // the map would not be used here.
            out.push_back({kind, {}});
        } else if (!token.empty() && token.find_first_not_of("0123456789") == std::string::npos) {
            // Numbering starts at 1, and {0} is an error like a number past the last argument.
            const std::size_t index = std::stoul(token);
            if (index == 0 || index > positional.size())
                throw std::runtime_error(name + ": no argument {" + token + "}");
            append(out, positional[index - 1]);
        } else {
            append_literal(out, value_of(name, values, token));
        }
    }
    return out;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digits(const std::string &s, std::size_t pos) {
    std::size_t end = pos;
    while (end < s.size() && is_digit(s[end]))
        ++end;
    return end - pos;
}

// Consumes one field at `pos`; npos when it is not there.
std::size_t match_field(Kind kind, const std::string &s, std::size_t pos) {
    // COUNT and SIZE skip the spaces that pad a column; NUMBER must start right at the position.
    if (kind != Kind::number)
        while (pos < s.size() && s[pos] == ' ')
            ++pos;
    const std::size_t whole = digits(s, pos);
    if (whole == 0)
        return std::string::npos;
    pos += whole;
    if (kind != Kind::size)
        return pos;
    if (s.compare(pos, 2, " B") == 0)
        return pos + 2;
    // In "2.05 KB" the position is now after the 2, and the six characters ".05 KB" must follow: a
    // point, exactly two digits, a space, the unit letter and B.
    if (pos + 6 <= s.size() && s[pos] == '.' && digits(s, pos + 1) == 2 && s[pos + 3] == ' ' &&
        std::string("KMGT").find(s[pos + 4]) != std::string::npos && s[pos + 5] == 'B')
        return pos + 6;
    return std::string::npos;
}

// Shows the escape byte as \e, as templates write it, so that a failure message does not colour
// the terminal.
std::string visible(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\x1b')
            out += "\\e";
        else
            out.push_back(c);
    }
    return out;
}

// pos may equal the length of the output but not pass it, or substr would throw. The line number
// is one more than the line breaks before pos, and up to 60 bytes before it are shown.
std::string where(const std::string &actual, std::size_t pos) {
    const std::size_t line = 1 + std::count(actual.begin(), actual.begin() + pos, '\n');
    const std::size_t from = pos < 60 ? 0 : pos - 60;
    return "at byte " + std::to_string(pos) + " (line " + std::to_string(line) +
           ")\n  actual before: ..." + visible(std::string_view(actual).substr(from, pos - from)) +
           "\n  actual from here: " + visible(std::string_view(actual).substr(pos, 120));
}

} // namespace

::testing::AssertionResult output_matches(const std::string &actual,
                                          const std::string &expected_template,
                                          const FixtureValues &values) {
    const std::string name = "the expected output";
    const Segments expected = expand(name, expected_template, values, {}, 0);
    std::size_t pos = 0;
    for (const Segment &segment : expected) {
        if (segment.kind == Kind::literal) {
            const std::string &lit = segment.text;
            // If the output ends early, compare sees the shorter rest and reports a difference.
            // The loop below then counts the matching bytes, to point at the first wrong one
            // instead of the start of the literal.
            if (actual.compare(pos, lit.size(), lit) != 0) {
                std::size_t same = 0;
                while (pos + same < actual.size() && same < lit.size() &&
                       actual[pos + same] == lit[same])
                    ++same;
                return ::testing::AssertionFailure()
                       << "output differs from " << name << " " << where(actual, pos + same)
                       << "\n  expected from here: "
                       << visible(std::string_view(lit).substr(same, 120));
            }
            pos += lit.size();
        } else {
            const std::size_t next = match_field(segment.kind, actual, pos);
            if (next == std::string::npos)
                return ::testing::AssertionFailure()
                       << "output of " << name << " has no expected field " << where(actual, pos);
            pos = next;
        }
    }
    // Without this check, output that merely begins with the expected text would pass.
    if (pos != actual.size())
        return ::testing::AssertionFailure()
               << "output goes on past the end of " << name << " " << where(actual, pos);
    return ::testing::AssertionSuccess();
}

std::string expected_text(const std::string &expected_template, const FixtureValues &values) {
    std::string text;
    for (const Segment &segment : expand("the expected output", expected_template, values, {}, 0)) {
        // A field stands for many possible texts, so it cannot become part of one exact string.
        if (segment.kind != Kind::literal)
            throw std::runtime_error("fields need output_matches: " + expected_template);
        text += segment.text;
    }
    return text;
}

} // namespace vek::test
