// The K screen on a KOLVE.SET of 100 MB: opening it, its last listed page,
// a save and the last run's set on leaving, each timed and each run once
// more in a child of its own whose peak resident size, less that of an
// idle child, is the memory the step took. Two files: 847,000 sets of two
// images each, and 100 MB of empty lines (5.5 million empty sets), which a
// reader that kept every line cost 23 times its size.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/launcher_state.h"
#include "launch/disk_sets.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t FileBytes = 100u * 1000 * 1000;

class World {
  public:
    World() {
        std::string pattern = (fs::temp_directory_path() / "kolve-setbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        const fs::path c = root_ / "C";
        fs::create_directories(c / "SETS");
        fs::create_directories(c / "EMPTY");
        writeSets(c / "SETS/KOLVE.SET");
        writeEmptyLines(c / "EMPTY/KOLVE.SET");
        std::string error;
        if (!initDosWorld("C=" + c.string(), c.string(), error)) std::abort();
        initConsole();
        home(0);
        state.homeDrive = "C:";
        for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
        state.slots[1].path = "C:\\ATARI\\IMAGES\\";
        state.slots[1].label = "GAME0001.ATR";
        state.slots[2].path = "C:\\ATARI\\IMAGES\\";
        state.slots[2].label = "GAME0002.ATR";
    }
    ~World() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // KOLVE.SET of the sets (0) or of the empty lines (1).
    void home(std::int64_t file) { state.homeDirectory = file == 0 ? "C:\\SETS\\" : "C:\\EMPTY\\"; }
    std::size_t fileSize(std::int64_t file) const {
        return fs::file_size(root_ / "C" / (file == 0 ? "SETS" : "EMPTY") / "KOLVE.SET");
    }

  private:
    // Sets of two images and six empty drives, as a collection saves them.
    static void writeSets(const fs::path& path) {
        std::ofstream out(path, std::ios::binary);
        out << "KOLVE Disk Sets\r\n";
        std::size_t written = 17;
        char name[64];
        for (int i = 0; written < FileBytes; ++i) {
            std::snprintf(name, sizeof name, "SET %06d", i);
            std::string set = std::string(name) + "\r\n";
            for (int d = 0; d < 2; ++d) {
                std::snprintf(name, sizeof name, "C:\\ATARI\\IMAGES\\G%05d%d.ATR", i % 100000, d);
                set += std::string(name) + "\r\n";
            }
            for (int d = 2; d < 8; ++d) set += "Empty!\r\n";
            out << set;
            written += set.size();
        }
    }

    static void writeEmptyLines(const fs::path& path) {
        std::ofstream out(path, std::ios::binary);
        out << "KOLVE Disk Sets\r\n";
        std::string crlf;
        for (int i = 0; i < 500 * 1000; ++i) crlf += "\r\n";
        for (std::size_t written = 17; written < FileBytes; written += crlf.size()) out << crlf;
    }

    fs::path root_;
};

World& world() {
    static World w;
    return w;
}

// The peak resident size in MiB of a child that runs `step`.
double childPeakMib(const std::function<void()>& step) {
    pid_t child = fork();
    if (child == 0) {
        step();
        _exit(0);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) std::abort();
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void measure(benchmark::State& bench, const std::function<void()>& step) {
    World& w = world();
    w.home(bench.range(0));
    for (auto _ : bench) step();
    const double idle = childPeakMib([] {});
    const double peak = childPeakMib(step);
    bench.counters["file_mb"] = static_cast<double>(w.fileSize(bench.range(0))) / 1e6;
    bench.counters["peak_mib"] = peak;
    bench.counters["step_mib"] = peak - idle;
}

void BM_DiskSetsOpenK(benchmark::State& bench) {
    measure(bench, [] { benchmark::DoNotOptimize(readDiskSetPage(0, 12)); });
}

void BM_DiskSetsLastListedPage(benchmark::State& bench) {
    measure(bench, [] { benchmark::DoNotOptimize(readDiskSetPage(MostListedSets - 12, 12)); });
}

void BM_DiskSetsSave(benchmark::State& bench) {
    measure(bench, [] {
        if (!saveDiskSet("BENCH SET").empty()) std::abort();
    });
}

void BM_DiskSetsLastRunOnLeaving(benchmark::State& bench) {
    int round = 0;
    measure(bench, [&round] {
        // Other drives each time, so that the set is rewritten.
        state.slots[3].path = "C:\\ATARI\\IMAGES\\";
        state.slots[3].label = "R" + std::to_string(++round % 1000) + ".ATR";
        if (!keepLastRunDrives().empty()) std::abort();
    });
}

}  // namespace

BENCHMARK(BM_DiskSetsOpenK)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskSetsLastListedPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskSetsSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DiskSetsLastRunOnLeaving)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
