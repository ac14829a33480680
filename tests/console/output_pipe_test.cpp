// The program's standard output reaches its pipe while a run goes on: modules
// of the test look at the pipe when the engine calls them, and an input source
// when the menu waits for an answer.
#include "console_setup.hpp"
#include "in_process_support.hpp"

#include "vek/unique.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek::test {
namespace {

// An anonymous pipe that nobody reads before the end of the run; its buffer
// holds a whole run, so no write waits for a reader.
class OutputPipe {
public:
    OutputPipe() {
        if (!CreatePipe(read_end.put(), write_end.put(), nullptr, 1 << 20))
            throw std::runtime_error("CreatePipe failed");
    }
    HANDLE writer() const { return write_end.get(); }
    // The bytes written so far (none has been read).
    std::size_t arrived() const {
        DWORD available = 0;
        if (!PeekNamedPipe(read_end.get(), nullptr, 0, nullptr, &available, nullptr))
            throw std::runtime_error("PeekNamedPipe failed");
        return available;
    }
    std::string drain() {
        write_end.reset();
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read_end.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        return bytes;
    }

private:
    win::unique_file read_end;
    win::unique_file write_end;
};

// Notes how many bytes of output had arrived each time the engine called it.
class PipeWatchingModule final : public cleaner::ICleanerModule {
public:
    PipeWatchingModule(std::string name, const OutputPipe &pipe, std::vector<std::size_t> &seen)
        : ICleanerModule(true), name_(std::move(name)), pipe(pipe), seen(seen) {}
    std::string name() const override { return name_; }
    std::string category() const override { return "Test"; }
    std::string description() const override { return "watches the output pipe"; }
    utils::ModuleStats scan(const utils::ScanOptions &) override { return run(); }
    utils::ModuleStats clean(const utils::ScanOptions &) override { return run(); }

private:
    utils::ModuleStats run() {
        seen.push_back(pipe.arrived());
        utils::ModuleStats stats;
        stats.examined = stats.matched_count = stats.cleaned_count = 1;
        stats.matched_bytes = stats.cleaned_bytes = 512;
        return stats;
    }
    std::string name_;
    const OutputPipe &pipe;
    std::vector<std::size_t> &seen;
};

// Hands out one line per read and notes how many bytes had arrived then.
class PipeWatchingSource final : public console::InputSource {
public:
    PipeWatchingSource(std::vector<std::string> lines, const OutputPipe &pipe)
        : lines(std::move(lines)), pipe(pipe) {}
    std::size_t read(char *buffer, std::size_t capacity) override {
        seen.push_back(pipe.arrived());
        if (next == lines.size())
            return 0;
        const std::string &line = lines[next++];
        const std::size_t n = std::min(capacity, line.size());
        line.copy(buffer, n);
        return n;
    }
    std::vector<std::size_t> seen;

private:
    std::vector<std::string> lines;
    std::size_t next = 0;
    const OutputPipe &pipe;
};

std::vector<std::size_t> positions_of(const std::string &text, const std::string &part,
                                      bool after) {
    std::vector<std::size_t> found;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        found.push_back(after ? at + part.size() : at);
    return found;
}

TEST(OutputPipe, EachModuleLineHasArrivedBeforeTheNextModuleRuns) {
    for (const wchar_t *action : {L"-s", L"-c"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(action)));
        OutputPipe pipe;
        std::vector<std::size_t> seen;
        cleaner::EngineParts parts;
        for (const char *name : {"One", "Two", "Three"})
            parts.engine.add_module(std::make_shared<PipeWatchingModule>(name, pipe, seen));
        parts.pattern = std::make_shared<cleaner::PatternFileModule>();
        FakeSystem system;
        const console::ConsoleServices services = system.services();
        console::StdoutOutput out(pipe.writer());
        console::StringSource source("");
        console::InputReader in(source);
        console::Console console{out, in, services};

        EXPECT_EQ(console::run_cli(console, {L"cli", action}, parts), 0);

        // When a module is called, everything up to its own line is there.
        const std::string output = pipe.drain();
        const std::vector<std::size_t> line_starts =
            positions_of(output, "  \x1b[2m[\x1b[36m", false);
        ASSERT_EQ(line_starts.size(), 3u) << output;
        EXPECT_EQ(seen, line_starts);
    }
}

TEST(OutputPipe, EveryPromptHasArrivedWhenTheMenuWaitsForItsAnswer) {
    OutputPipe pipe;
    PipeWatchingSource source({"6\n", "48\n", "0\n"}, pipe);
    console::InputReader in(source);
    console::StdoutOutput out(pipe.writer());
    FakeSystem system;
    const console::ConsoleServices services = system.services();
    console::Console console{out, in, services};
    auto parts = fake_engine();

    EXPECT_EQ(console::run_cli(console, {L"cli"}, parts), 0);

    const std::string output = pipe.drain();
    const std::string choice_prompt = "Enter your choice [0-6]: \x1b[0m";
    const std::string age_prompt = "24 for older than 1 day): ";
    const std::vector<std::size_t> choices = positions_of(output, choice_prompt, true);
    const std::vector<std::size_t> ages = positions_of(output, age_prompt, true);
    ASSERT_EQ(choices.size(), 2u) << output;
    ASSERT_EQ(ages.size(), 1u) << output;
    EXPECT_EQ(source.seen, (std::vector<std::size_t>{choices[0], ages[0], choices[1]}));
}

} // namespace
} // namespace vek::test
