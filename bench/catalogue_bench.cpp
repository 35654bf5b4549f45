// buildCatalogue against the least any lister must do: one readdir pass and
// one stat per entry of the same folder.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "browser/browser.h"
#include "platform/dos.h"
#include "shell/launcher_state.h"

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

void BM_BuildCatalogue(benchmark::State& bench) {
    std::filesystem::path folder = folderOf(static_cast<int>(bench.range(0)));
    std::string error;
    if (!initDosWorld("C=" + folder.parent_path().string(), folder.parent_path().string(), error))
        bench.SkipWithError(error.c_str());
    state = LauncherState{};
    state.browseDirectory = "C:\\" + folder.filename().string() + "\\";
    state.driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    state.driveExists[3] = 1;
    for (auto _ : bench) {
        buildCatalogue();
        benchmark::DoNotOptimize(state.entryCount);
    }
}

void BM_ReaddirAndStat(benchmark::State& bench) {
    std::string folder = folderOf(static_cast<int>(bench.range(0))).string();
    for (auto _ : bench) {
        DIR* dir = opendir(folder.c_str());
        int count = 0;
        while (dirent* entry = readdir(dir)) {
            struct stat info;
            std::string path = folder + "/" + entry->d_name;
            if (stat(path.c_str(), &info) == 0) ++count;
        }
        closedir(dir);
        benchmark::DoNotOptimize(count);
    }
}

}  // namespace

BENCHMARK(BM_BuildCatalogue)->Arg(1025)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirAndStat)->Arg(1025)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
