// What the private DOSBox view costs around a tool's run: making it for a
// current folder of N entries (one in eight a folder of its own with eight
// files, which the view mirrors while its budget lasts) and carrying it back,
// once untouched and once after the tool made N/10 new files and deleted
// and renamed N/10 others. Beside it, the plain cost of the same folder:
// one symlink per entry made and removed again.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_root.h"
#include "platform/dos/dos.h"
#include "platform/dospath/dos_path.h"
#include "platform/host/dosbox_view.h"

namespace fs = std::filesystem;

namespace {

std::string numbered(const char* form, int number) {
    char name[32];
    std::snprintf(name, sizeof name, form, number);
    return name;
}

// C:\IMAGES of `entries` entries, laid anew.
fs::path layFolder(int entries) {
    fs::path drive = benchRoot() / ("C" + std::to_string(entries));
    fs::remove_all(drive);
    fs::path folder = drive / "IMAGES";
    fs::create_directories(folder);
    fs::create_directories(drive / "TOOLS");
    std::ofstream(drive / "TOOLS" / "XF.COM") << "\xB4\x4C\xCD\x21";
    for (int i = 0; i < entries; ++i) {
        if (i % 8 == 0) {
            fs::path inner = folder / numbered("DIR%05d", i);
            fs::create_directory(inner);
            for (int j = 0; j < 8; ++j) std::ofstream(inner / numbered("F%d.DAT", j)) << "x";
        } else {
            std::ofstream(folder / numbered("IMG%05d.ATR", i)) << "ATR";
        }
    }
    return folder;
}

double secondsOf(auto&& action) {
    auto begin = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

fs::path viewOfC(const std::string& driveMap) {
    dospath::DriveMap map;
    std::string error;
    dospath::parseDriveMap(driveMap, map, error);
    return map.root[3];
}

// The plain floor: a symlink per entry of the folder, made and removed.
void linkEach(const fs::path& folder, const fs::path& into) {
    fs::create_directory(into);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        ::symlink(entry.path().c_str(), (into / entry.path().filename()).c_str());
    fs::remove_all(into);
}

void run(benchmark::State& bench, bool toolWrites) {
    const int entries = static_cast<int>(bench.range(0));
    double made = 0, carried = 0, floor = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        fs::path folder = layFolder(entries);
        std::string error;
        if (!initDosWorld("C=" + folder.parent_path().string(), folder.string(), error))
            bench.SkipWithError(error.c_str());
        changeDirectory("C:\\IMAGES");
        dospath::forgetListings();
        bench.ResumeTiming();
        DosBoxView* view = nullptr;
        made += secondsOf([&] { view = new DosBoxView("C:\\TOOLS\\XF.COM", "C:\\IMAGES"); });
        bench.PauseTiming();
        fs::path images = viewOfC(view->driveMap()) / "IMAGES";
        for (int i = 1; toolWrites && i < entries; i += 10) {
            std::ofstream(images / numbered("NEW%05d.DAT", i)) << "new";
            if (i % 8 == 0) continue;
            fs::path image = images / numbered("IMG%05d.ATR", i);
            if (i % 20 == 1)
                fs::remove(image);
            else
                fs::rename(image, images / numbered("REN%05d.ATR", i));
        }
        bench.ResumeTiming();
        carried += secondsOf([&] { delete view; });
        floor += secondsOf([&] { linkEach(folder, benchRoot() / "links"); });
    }
    const double runs = static_cast<double>(bench.iterations());
    bench.counters["make_ms"] = 1e3 * made / runs;
    bench.counters["carry_back_ms"] = 1e3 * carried / runs;
    bench.counters["symlinks_ms"] = 1e3 * floor / runs;
}

void BM_ViewUntouched(benchmark::State& bench) {
    run(bench, false);
}
void BM_ViewAfterATool(benchmark::State& bench) {
    run(bench, true);
}

}  // namespace

BENCHMARK(BM_ViewUntouched)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewAfterATool)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
