/*
 * Builds styled console text and hands it to an Output. The print functions put their lines
 * together from pieces and pass them to write_pieces, which joins them into a single write. A
 * function that switches a style on also switches it off with ANSI_RESET before it returns, so
 * callers can mix them in any order. Padding is applied to the plain text, before escape sequences
 * are put around it.
 */
#include "console_output.hpp"

#include "vek/format_size.hpp"

namespace vek::console {

namespace {

// "VEK." and an eight-letter word in slanted block letters; every line ends
// with a blank and stays within 64 columns.
constexpr std::string_view BANNER_ART[] = {
    " _  __ ____ __ __   _____ ___   ____ ___    _  __ ____ ___  ___ \n",
    "| |/ // __// //_/  / ___// _ \\ / __// _ |  / |/ // __// _ \\/_ / \n",
    "| / // _/ / ,<  _ / /__ / // // _/ / __ | /    // _/ / , _// /_ \n",
    "|__//___//_/|_|(_)\\___//____//___//_/ |_|/_/|_//___//_/|_|/___/ \n",
};

// Carries its own line break, so print_summary can set it between other pieces without adding one.
constexpr std::string_view SUMMARY_RULE =
    "========================================================\n";

// The reset comes before the line break, so the colour covers the tag and the text and does not
// run on into the next line.
void print_tagged(Output &out, std::string_view style, std::string_view tag,
                  std::string_view text) {
    write_pieces(out, {"  ", style, tag, text, ANSI_RESET, "\n"});
}

} // namespace

void write_pieces(Output &out, std::initializer_list<std::string_view> pieces) {
    // One write for the lot: standard output is not buffered.
    std::size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    std::string joined;
    joined.reserve(size);
    for (std::string_view piece : pieces)
        joined.append(piece);
    out.write(joined);
}

// Width is counted in bytes, not in columns on screen, so a name with multi-byte UTF-8 letters
// gets fewer blanks. With ASCII, pad_right("FOLDER", 12) adds six blanks.
std::string pad_right(std::string_view text, std::size_t width) {
    std::string padded(text);
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    return padded;
}

std::string pad_left(std::string_view text, std::size_t width) {
    std::string padded;
    // The test also guards the subtraction, which is unsigned and would wrap to a huge count for a
    // longer text. "42" at width 8 gets six blanks in front.
    if (text.size() < width)
        padded.assign(width - text.size(), ' ');
    padded.append(text);
    return padded;
}

void print_banner(Output &out) {
    // The bright cyan and bold set here stay on across the separate art writes until the reset
    // after the loop.
    write_pieces(out, {ANSI_BRIGHT_CYAN, ANSI_BOLD, "\n"});
    for (std::string_view line : BANNER_ART)
        out.write(line);
    write_pieces(out, {"    ", ANSI_RESET, "\n"});
    write_pieces(out,
                 {ANSI_BRIGHT_YELLOW, "   🚀 VEK Varuvid v1.0 - High-Performance C++ Junk Varuvid",
                  ANSI_RESET, "\n"});
    write_pieces(
        out, {ANSI_DIM, "   Optimized for Windows • Fast • Safe • Multi-threaded\n", ANSI_RESET});
    write_pieces(out, {ANSI_DIM, "   --------------------------------------------------------\n",
                       ANSI_RESET});
}

void print_error(Output &out, std::string_view text) {
    print_tagged(out, ANSI_RED, "[✖] ", text);
}

void print_info(Output &out, std::string_view text) {
    print_tagged(out, ANSI_CYAN, "[i] ", text);
}

void print_success(Output &out, std::string_view text) {
    print_tagged(out, ANSI_BRIGHT_GREEN, "[✔] ", text);
}

void print_warning(Output &out, std::string_view text) {
    print_tagged(out, ANSI_BRIGHT_YELLOW, "[⚠] ", text);
}

void print_header(Output &out, std::string_view text) {
    write_pieces(out, {"\n", ANSI_BOLD, ANSI_BRIGHT_CYAN, "==> ", text, ANSI_RESET, "\n"});
}

void print_module_result(Output &out, std::string_view tag, std::string_view name,
                         std::uint64_t count, std::uint64_t bytes, bool cleaned) {
    // The padded strings are temporaries that live until the end of this full expression, which is
    // long enough because write_pieces copies them before it returns. Styles are separate pieces,
    // so their bytes do not count towards the widths.
    write_pieces(out, {"  ",
                       ANSI_DIM,
                       "[",
                       ANSI_CYAN,
                       pad_right(tag, 12),
                       ANSI_DIM,
                       "]",
                       ANSI_RESET,
                       " ",
                       pad_right(name, 28),
                       " : ",
                       ANSI_BRIGHT_YELLOW,
                       pad_left(std::to_string(count), 8),
                       " items",
                       ANSI_RESET,
                       " (",
                       ANSI_BRIGHT_GREEN,
                       pad_left(utils::format_size(bytes), 10),
                       ANSI_RESET,
                       ")"});
    // The line break is still to come, so the mark lands at the end of the same line.
    if (cleaned)
        write_pieces(out, {"  ", ANSI_GREEN, "[CLEANED]", ANSI_RESET});
    out.write("\n");
}

void print_summary(Output &out, std::uint64_t count, std::uint64_t bytes, std::uint64_t failed,
                   bool preview) {
    write_pieces(out, {"\n", ANSI_BOLD, ANSI_BRIGHT_CYAN, SUMMARY_RULE,
                       "                    CLEANUP SUMMARY                     \n", SUMMARY_RULE,
                       ANSI_RESET, "  Status             : "});
    const std::string count_text = std::to_string(count);
    const std::string size_text = utils::format_size(bytes);
    // The mode only changes the wording: the caller has to pass the counts that suit it. `failed`
    // is shown only without `preview`, and then only when it is not 0.
    if (preview) {
        write_pieces(out, {ANSI_BRIGHT_YELLOW, "[DRY RUN / PREVIEW ONLY]", ANSI_RESET, "\n"});
        write_pieces(out, {"  Potential Files    : ", ANSI_BOLD, count_text, ANSI_RESET, "\n"});
        write_pieces(out, {"  Reclaimable Space  : ", ANSI_BRIGHT_GREEN, ANSI_BOLD, size_text,
                           ANSI_RESET, "\n"});
        write_pieces(out, {ANSI_DIM, "  * No files were modified or deleted.\n", ANSI_RESET});
    } else {
        write_pieces(out, {ANSI_BRIGHT_GREEN, "[COMPLETED]", ANSI_RESET, "\n"});
        write_pieces(out, {"  Cleaned Files      : ", ANSI_BOLD, count_text, ANSI_RESET, "\n"});
        write_pieces(out, {"  Recovered Space    : ", ANSI_BRIGHT_GREEN, ANSI_BOLD, size_text,
                           ANSI_RESET, "\n"});
        if (failed != 0)
            write_pieces(out,
                         {"  Locked / Skipped   : ", ANSI_BRIGHT_YELLOW, std::to_string(failed),
                          " (in use by system/apps)", ANSI_RESET, "\n"});
    }
    write_pieces(out, {ANSI_BOLD, ANSI_BRIGHT_CYAN, SUMMARY_RULE, "\n", ANSI_RESET});
}

} // namespace vek::console
