// The browser's costs: building the catalogue of a full folder and of one
// far past the scan limit, the redraw that follows one cursor key, and the
// main screen drawn whole.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/memory_console.h"
#include "platform/dos/dos.h"

namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path, std::size_t bytes = 0) {
    std::ofstream out(path, std::ios::binary);
    if (bytes) out << std::string(bytes, '\0');
}

std::string numbered(const char* prefix, int i, const char* extension = "") {
    char name[16];
    std::snprintf(name, sizeof name, "%s%05d%s", prefix, i, extension);
    return name;
}

// C:\LONG\ holds 1,025 images with long names sharing a prefix.
// C:\FULL\ holds 1,025 entries (500 directories, 525 images of the three
// kinds); C:\HUGE\ holds 10,000 (1,000 directories, 9,000 images), of which
// only 1,025 are taken. KOLVE.DAT holds 1,000 records.
class World {
  public:
    World() {
        std::string pattern = (fs::temp_directory_path() / "kolve-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        const fs::path c = root_ / "C";
        fs::create_directories(c / "FULL");
        fs::create_directories(c / "HUGE");
        fs::create_directories(c / "LONG");
        for (int i = 0; i < 1025; ++i)
            touch(c / "LONG" / ("Long Name Disk (" + std::to_string(1000 + i) + ")[a].atr"));
        const char* extensions[] = {".ATR", ".XFD", ".PRO"};
        for (int i = 0; i < 500; ++i) fs::create_directory(c / "FULL" / numbered("DIR", i));
        for (int i = 0; i < 525; ++i)
            touch(c / "FULL" / numbered("IMG", i, extensions[i % 3]), 92176);
        for (int i = 0; i < 1000; ++i) fs::create_directory(c / "HUGE" / numbered("DIR", i));
        for (int i = 0; i < 9000; ++i) touch(c / "HUGE" / numbered("IMG", i, extensions[i % 3]));

        std::string database = "KOLVE Database File";
        database.resize(150, '.');
        database += "\r\n";
        for (int i = 0; i < 1000; ++i) {
            std::string record = numbered("REC", i, ".ATR");
            record.resize(18, ' ');
            record += "A COMMENT FOR THIS IMAGE";
            record.resize(152, ' ');
            database += record + "\r";
        }
        std::ofstream(c / "KOLVE.DAT", std::ios::binary) << database;

        std::string error;
        if (!initDosWorld("C=" + c.string(), c.string(), error)) std::abort();
        initConsole();
        state.driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        state.driveExists[3] = 1;
        state.databasePath = "C:\\KOLVE.DAT";
    }
    ~World() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

  private:
    fs::path root_;
};

World& world() {
    static World w;
    return w;
}

void buildIn(benchmark::State& run, const char* directory) {
    world();
    state.browseDirectory = directory;
    for (auto _ : run) {
        buildCatalogue();
        benchmark::DoNotOptimize(state.entryCount);
    }
    run.counters["rows"] = state.entryCount;
}

void BM_BuildCatalogue1025(benchmark::State& run) {
    buildIn(run, "C:\\FULL\\");
}
void BM_BuildCatalogue10000(benchmark::State& run) {
    buildIn(run, "C:\\HUGE\\");
}

// One Down key with an image highlighted: the step, the 15 rows, the panel
// and the comment lookup through the whole database (the name has no record).
void BM_CursorKeyRedraw(benchmark::State& run) {
    world();
    state.browseDirectory = "C:\\FULL\\";
    buildCatalogue();
    drawMainScreen();
    for (auto _ : run) {
        state.listTop = 600;
        state.listCursor = 5;
        moveCursorDown();
        benchmark::DoNotOptimize(state.selectedComment);
    }
}

// The main screen's first frame on the folder of long names, and the L
// screen opened over it: every entry's host name found, the screen drawn.
void BM_MainScreenFirstFrameLongNames(benchmark::State& run) {
    world();
    state.browseDirectory = "C:\\LONG\\";
    for (auto _ : run) {
        buildCatalogue();
        drawMainScreen();
        drawFileList();
        drawDriveLabels();
        benchmark::DoNotOptimize(state.selectedComment);
    }
}

// L opened on the folder of long names, `keys` typed, and left.
void fullNames(benchmark::State& run, const char* keys) {
    world();
    auto console = std::make_unique<MemoryConsole>();
    MemoryConsole* typed = console.get();
    setConsoleBackend(std::move(console));
    state.browseDirectory = "C:\\LONG\\";
    buildCatalogue();
    for (auto _ : run) {
        typed->type(keys);
        showFullNames();
    }
    run.counters["rows"] = state.entryCount;
    setConsoleBackend(nullptr);
}

void BM_OpenFullNamesLongNames(benchmark::State& run) {
    fullNames(run, "\x1b");
}

// A typed letter that no host name starts with: every row's name is
// compared before the highlight stays where it was.
void BM_FullNamesTypingMatchesNoRow(benchmark::State& run) {
    fullNames(run, "~\x1b");
}

// The main screen without its list: the frame and panel pictures with their
// value cells, as every option key that redraws the whole screen draws it.
void BM_DrawMainScreen(benchmark::State& run) {
    world();
    for (auto _ : run) {
        drawMainScreen();
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_BuildCatalogue1025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCatalogue10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorKeyRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainScreenFirstFrameLongNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFullNamesLongNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullNamesTypingMatchesNoRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMainScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
