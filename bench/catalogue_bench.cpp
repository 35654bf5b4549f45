// buildCatalogue against the plain way to list a folder: one readdir pass and
// one fstatat per entry of the same folder. The catalogue keeps a folder's
// listing while the folder is unchanged, so it is measured twice: on a
// folder seen before, and on a first visit, with every listing forgotten.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/dos.h"
#include "platform/dospath/dos_path.h"

namespace {

std::filesystem::path folderOf(int entries) {
    static std::filesystem::path root;
    if (root.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolve-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::atexit([] { std::filesystem::remove_all(root); });
    }
    std::filesystem::path folder = root / ("F" + std::to_string(entries));
    if (!std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < entries; ++i) {
            char name[32];
            if (i % 4 == 0) {
                std::snprintf(name, sizeof name, "DIR%05d", i);
                std::filesystem::create_directory(folder / name);
            } else {
                std::snprintf(name, sizeof name, "IMG%05d.ATR", i);
                std::ofstream(folder / name) << "ATR";
            }
        }
    }
    return folder;
}

// The least any lister must do: each entry looked at relative to the open
// folder, as a lister that knows its business does, no path to build or walk.
int readdirAndStat(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    int count = 0;
    while (dirent* entry = readdir(dir)) {
        struct stat info;
        if (fstatat(dirfd(dir), entry->d_name, &info, 0) == 0) ++count;
    }
    closedir(dir);
    return count;
}

template <typename Action>
double secondsOf(Action action) {
    auto begin = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The catalogue and the baseline in turn, in every iteration, so that the
// machine's load of the moment weighs on both alike: the counters give the
// time of each and their ratio.
void build(benchmark::State& bench, bool firstVisit) {
    std::filesystem::path folder = folderOf(static_cast<int>(bench.range(0)));
    const std::string hostFolder = folder.string();
    std::string error;
    if (!initDosWorld("C=" + folder.parent_path().string(), folder.parent_path().string(), error))
        bench.SkipWithError(error.c_str());
    state = LauncherState{};
    state.browseDirectory = "C:\\" + folder.filename().string() + "\\";
    state.driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    state.driveExists[3] = 1;
    double built = 0, listed = 0;
    for (auto _ : bench) {
        built += secondsOf([&] {
            if (firstVisit) dospath::forgetListings();
            buildCatalogue();
            benchmark::DoNotOptimize(state.entryCount);
        });
        listed += secondsOf([&] { benchmark::DoNotOptimize(readdirAndStat(hostFolder)); });
    }
    const double runs = static_cast<double>(bench.iterations());
    bench.counters["catalogue_ms"] = 1e3 * built / runs;
    bench.counters["baseline_ms"] = 1e3 * listed / runs;
    bench.counters["ratio"] = built / listed;
}

void BM_BuildCatalogue(benchmark::State& bench) {
    build(bench, false);
}
void BM_BuildCatalogueFirstVisit(benchmark::State& bench) {
    build(bench, true);
}

}  // namespace

BENCHMARK(BM_BuildCatalogue)->Arg(1025)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCatalogueFirstVisit)->Arg(1025)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
