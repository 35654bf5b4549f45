// What it costs a key that the file list follows its folder: the look at
// the folder's status before every key while nothing changed, beside the
// Down key's own redraw, and the folder reads per key (none while nothing
// changed: the benchmark fails if there is one), and the rebuild once an
// image was added or removed on the host.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/bench_root.h"
#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/memory_console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dospath/dos_path.h"

namespace {

namespace fs = std::filesystem;

// C:\ATARI\COLLECTION\Fn\ with n entries, one in four a folder, three
// levels down as a collection is, so that the look goes through its path.
std::string folderOf(int entries) {
    const std::string name = "F" + std::to_string(entries);
    const fs::path folder = benchRoot() / "C" / "ATARI" / "COLLECTION" / name;
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        for (int i = 0; i < entries; ++i) {
            char entry[32];
            if (i % 4 == 0) {
                std::snprintf(entry, sizeof entry, "DIR%05d", i);
                fs::create_directory(folder / entry);
            } else {
                std::snprintf(entry, sizeof entry, "IMG%05d.ATR", i);
                std::ofstream(folder / entry) << "ATR";
            }
        }
        std::string database = "KOLVE Database File";
        database.resize(150, '.');
        std::ofstream(benchRoot() / "C" / "KOLVE.DAT", std::ios::binary) << database << "\r\n";
        // A folder changed within the tick of its clock is read at every
        // look; the keys of a user come after it has settled.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return "C:\\ATARI\\COLLECTION\\" + name + "\\";
}

int listingsRead = 0;
int countListing(std::size_t entriesRead) {
    if (entriesRead == 0) ++listingsRead;
    return 0;
}

// The folder shown, its catalogue built, an image highlighted.
void showFolder(benchmark::State& bench, int entries) {
    const std::string directory = folderOf(entries);
    std::string error;
    if (!initDosWorld("C=" + (benchRoot() / "C").string(), (benchRoot() / "C").string(), error))
        bench.SkipWithError(error.c_str());
    setConsoleBackend(std::make_unique<MemoryConsole>());
    initConsole();
    state = LauncherState{};
    state.browseDirectory = directory;
    state.browseDrive = "C:";
    state.driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    state.driveExists[3] = 1;
    state.databasePath = "C:\\KOLVE.DAT";
    buildCatalogue();
    highlightRow(state.entryCount / 2);
    fullRedraw();
    listingsRead = 0;
    dospath::setListingObserver(countListing);
}

void finish(benchmark::State& bench) {
    bench.counters["folder_reads_per_key"] =
        static_cast<double>(listingsRead) / static_cast<double>(bench.iterations());
    dosworld::watchListings();
}

template <typename Action>
double secondsOf(Action action) {
    auto begin = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The look before each key alone: the time is its cost.
void BM_FollowCheckNothingChanged(benchmark::State& bench) {
    showFolder(bench, static_cast<int>(bench.range(0)));
    for (auto _ : bench) benchmark::DoNotOptimize(followFolder());
    if (listingsRead != 0) bench.SkipWithError("a folder that did not change was read");
    finish(bench);
}

// Down and Up in turn, each key with its look before it: the counters give
// what each costs and the look's share of the key.
void BM_DownKeyWithItsCheck(benchmark::State& bench) {
    showFolder(bench, static_cast<int>(bench.range(0)));
    double checks = 0, keys = 0;
    bool down = true;
    for (auto _ : bench) {
        checks += secondsOf([] { benchmark::DoNotOptimize(followFolder()); });
        keys += secondsOf([&] { down ? moveCursorDown() : moveCursorUp(); });
        down = !down;
    }
    if (listingsRead != 0) bench.SkipWithError("a folder that did not change was read");
    const double runs = static_cast<double>(bench.iterations());
    bench.counters["check_us"] = 1e6 * checks / runs;
    bench.counters["key_us"] = 1e6 * keys / runs;
    bench.counters["check_share"] = checks / (checks + keys);
    finish(bench);
}

// An image added or removed on the host before every key: the folder is
// read once and the catalogue rebuilt with the highlight kept.
void BM_FollowAfterAChange(benchmark::State& bench) {
    const int entries = static_cast<int>(bench.range(0));
    showFolder(bench, entries);
    const fs::path added =
        benchRoot() / "C" / "ATARI" / "COLLECTION" / ("F" + std::to_string(entries)) / "NEW.ATR";
    bool add = true;
    for (auto _ : bench) {
        bench.PauseTiming();
        if (add)
            std::ofstream(added) << "ATR";
        else
            fs::remove(added);
        add = !add;
        bench.ResumeTiming();
        benchmark::DoNotOptimize(followFolder());
    }
    fs::remove(added);
    finish(bench);
}

}  // namespace

BENCHMARK(BM_FollowCheckNothingChanged)->Arg(1025)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownKeyWithItsCheck)->Arg(1025)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FollowAfterAChange)->Arg(1025)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
