// buildCatalogue against the plain way to list a folder: one readdir pass and
// one fstatat per entry of the same folder, of 8.3 names and of long names. The catalogue keeps a
// folder's listing while the folder is unchanged, so it is measured twice: on a folder seen before,
// and on a first visit, with every listing forgotten.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_root.h"
#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/dos/dos.h"
#include "platform/dospath/dos_path.h"

namespace {

std::filesystem::path folderOf(int entries) {
    std::filesystem::path folder = benchRoot() / ("F" + std::to_string(entries));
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

// A collection named the long way: "Boulder Dash 17 (1986)(Epyx)[a].xfd",
// titles of a few shared words, one entry in eight a directory, the three
// image kinds mixed, created in no order a sort could profit from.
std::filesystem::path longNamesFolderOf(int entries) {
    std::filesystem::path folder = benchRoot() / ("L" + std::to_string(entries));
    if (std::filesystem::exists(folder)) return folder;
    std::filesystem::create_directories(folder);
    const char* const words[] = {"Star",  "Raider", "Boulder", "Dash",   "River", "Raid",
                                 "Miner", "Archon", "Spy",     "Hunter", "Blue",  "Max"};
    const char* const publishers[] = {"Atari", "Activision", "Broderbund", "Epyx", "Sirius"};
    const char* const tags[] = {"", "[!]", "[a]", "[cr]", "(Side A)"};
    const char* const extensions[] = {".atr", ".xfd", ".pro"};
    for (int i = 0; i < entries; ++i) {
        const unsigned n = (static_cast<unsigned>(i) * 7919u) % static_cast<unsigned>(entries);
        std::string name = words[n % 12];
        for (unsigned more = n % 3, w = n / 12; more > 0; --more, w /= 12)
            name.append(" ").append(words[w % 12]);
        name += " " + std::to_string(n) + " (" + std::to_string(1980 + n % 15) + ")(" +
                publishers[n % 5] + ")" + tags[n % 5];
        if (n % 8 == 0)
            std::filesystem::create_directory(folder / name);
        else
            std::ofstream(folder / (name + extensions[n % 3])) << "ATR";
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
void build(benchmark::State& bench, const std::filesystem::path& folder, bool firstVisit) {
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
    build(bench, folderOf(static_cast<int>(bench.range(0))), false);
}
void BM_BuildCatalogueFirstVisit(benchmark::State& bench) {
    build(bench, folderOf(static_cast<int>(bench.range(0))), true);
}
void BM_BuildCatalogueLongNames(benchmark::State& bench) {
    build(bench, longNamesFolderOf(static_cast<int>(bench.range(0))), false);
}
void BM_BuildCatalogueLongNamesFirstVisit(benchmark::State& bench) {
    build(bench, longNamesFolderOf(static_cast<int>(bench.range(0))), true);
}

}  // namespace

BENCHMARK(BM_BuildCatalogue)->Arg(1025)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCatalogueFirstVisit)->Arg(1025)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCatalogueLongNames)->Arg(1025)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCatalogueLongNamesFirstVisit)
    ->Arg(1025)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
