/*
 * Builds the engine and services for a run, ties them to string input and output in
 * run_in_process, and hands back the exit code and text. The service lambdas work on the
 * FakeSystem itself, so a test sets its fields before the run and reads empty_calls and bin
 * afterwards. The module counters stay readable through the caller's parts.
 */
#include "in_process_support.hpp"

namespace vek::test {

utils::ModuleStats FixedModule::scan(const utils::ScanOptions &) {
    ++scans;
    utils::ModuleStats stats;
    stats.examined = stats.matched_count = count_;
    stats.matched_bytes = count_ * 1000;
    return stats;
}

utils::ModuleStats FixedModule::clean(const utils::ScanOptions &options) {
    utils::ModuleStats stats = scan(options);
    // scan() has just counted itself; taking that back leaves one clean as scans 0, cleans 1.
    --scans;
    ++cleans;
    stats.cleaned_count = count_;
    stats.cleaned_bytes = count_ * 1000;
    return stats;
}

console::ConsoleServices FakeSystem::services() {
    console::ConsoleServices services;
    // The lambdas hold this, so the FakeSystem must outlive the services and stay where it is.
    services.is_running_as_admin = [this] { return admin; };
    services.query_recycle_bin = [this] { return bin; };
    services.empty_recycle_bin = [this] {
        ++empty_calls;
        // Only a successful empty replaces the bin; after a refused one the next query still gives
        // the old contents.
        if (empty_succeeds)
            bin = stays;
        return empty_succeeds;
    };
    services.path_status = [this](const std::filesystem::path &path) {
        if (status)
            return status(path);
        utils::FileStatus missing;
        missing.result = vek::utils::Win32Result(3);
        return missing;
    };
    return services;
}

cleaner::EngineParts fake_engine() {
    cleaner::EngineParts parts;
    for (const char *name : {"One", "Two", "Three", "Four", "Five"})
        parts.engine.add_module(std::make_shared<FixedModule>(name, 2));
    parts.engine.add_module(std::make_shared<FixedModule>("Six", 3, false));
    parts.pattern = std::make_shared<cleaner::PatternFileModule>();
    return parts;
}

InProcessRun run_in_process(const std::vector<std::wstring> &args, const std::string &input,
                            FakeSystem &system, cleaner::EngineParts &parts) {
    console::StringOutput out;
    console::StringSource source(input);
    console::InputReader in(source);
    const console::ConsoleServices services = system.services();
    console::Console console{out, in, services};
    InProcessRun run;
    run.exit_code = console::run_cli(console, args, parts);
    run.output = std::move(out.text);
    return run;
}

} // namespace vek::test
