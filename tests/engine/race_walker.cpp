// Cleans one folder with the engine's walk, as a folder module does, and
// prints what it claims: the counters, then "C <path below the root>" for
// every file it counts as deleted. Driven by the swap-race test.
#include "vek/directory_walk.hpp"
#include "vek/text.hpp"

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        std::fputs("usage: race_walker <folder>\n", stderr);
        return 2;
    }
    const std::wstring root = argv[1];
    vek::utils::ScanOptions options;
    options.record_items = true;
    options.remove_empty_dirs = true;
    const vek::utils::ModuleStats s = vek::utils::scan_directory(root, options, true, "race");
    std::printf("matched %llu cleaned %llu failed %llu\n",
                static_cast<unsigned long long>(s.matched_count),
                static_cast<unsigned long long>(s.cleaned_count),
                static_cast<unsigned long long>(s.failed));
    for (const auto &item : s.items) {
        if (!item.cleaned)
            continue;
        std::wstring below = item.path.native().substr(root.size());
        while (!below.empty() && below.front() == L'\\')
            below.erase(0, 1);
        std::printf("C %s\n", vek::utils::to_utf8_lossy(below).c_str());
    }
    return 0;
}
