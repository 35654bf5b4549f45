// The comment lookup that every cursor key pays for: a KOLVE.DAT of 100,000
// records (15.3 MB) read from its start, with the name on the last record or
// on none, alone and inside the panel redraw, beside a plain sequential read
// of the same file, the floor that no lookup can go below.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "browser/browser.h"
#include "database/database.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/launcher_state.h"

namespace {

namespace fs = std::filesystem;

constexpr int Records = 100000;

std::string numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "G%06d.ATR", i);
    return name;
}

class World {
  public:
    World() {
        std::string pattern = (fs::temp_directory_path() / "kolve-dbbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        const fs::path c = root_ / "C";
        fs::create_directories(c);

        std::string database = "KOLVE Database File";
        database.resize(150, '.');
        database += "\r\n";
        database.reserve(152 + 153 * static_cast<std::size_t>(Records));
        for (int i = 0; i < Records; ++i) {
            std::string record = numbered(i);
            record.resize(18, ' ');
            record += "A COMMENT FOR THIS IMAGE WRITTEN OVER THE YEARS";
            record.resize(152, ' ');
            database += record + "\r";
        }
        hostFile_ = c / "KOLVE.DAT";
        std::ofstream(hostFile_, std::ios::binary) << database;
        size_ = database.size();

        std::string error;
        if (!initDosWorld("C=" + c.string(), c.string(), error)) std::abort();
        initConsole();
        state.driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        state.driveExists[3] = 1;
        state.homeDirectory = "C:\\";
        state.browseDirectory = "C:\\";
        state.browseDrive = "C:";
        state.databasePath = "C:\\KOLVE.DAT";
    }
    ~World() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& hostFile() const { return hostFile_; }
    std::size_t size() const { return size_; }

  private:
    fs::path root_;
    fs::path hostFile_;
    std::size_t size_ = 0;
};

World& world() {
    static World w;
    return w;
}

const std::string LastName = numbered(Records - 1);
const std::string MissingName = "NOWHERE.ATR";

void lookup(benchmark::State& bench, const std::string& name) {
    World& w = world();
    state.selectedName = name;
    for (auto _ : bench) {
        lookupComment();
        benchmark::DoNotOptimize(state.selectedComment);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * w.size()));
}

void BM_LookupFoundLast(benchmark::State& bench) {
    lookup(bench, LastName);
}
void BM_LookupNotFound(benchmark::State& bench) {
    lookup(bench, MissingName);
}

// The panel redraw of a cursor key: one image row highlighted, its comment
// looked up again.
void panel(benchmark::State& bench, const std::string& name) {
    World& w = world();
    state.catalogue[1].name = name;
    state.catalogue[1].kind = ImageFile;
    state.catalogue[1].size = 92176;
    state.entryCount = 1;
    state.listTop = 0;
    state.listCursor = 1;
    for (auto _ : bench) {
        drawFileList();
        benchmark::DoNotOptimize(state.selectedComment);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * w.size()));
}

void BM_DrawFileListFoundLast(benchmark::State& bench) {
    panel(bench, LastName);
}
void BM_DrawFileListNotFound(benchmark::State& bench) {
    panel(bench, MissingName);
}

// The floor: open, read the whole file in 64 KiB blocks, close.
void BM_SequentialRead(benchmark::State& bench) {
    World& w = world();
    static char buffer[64 * 1024];
    for (auto _ : bench) {
        int fd = open(w.hostFile().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) std::abort();
        std::size_t total = 0;
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            total += static_cast<std::size_t>(n);
        close(fd);
        benchmark::DoNotOptimize(total);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * w.size()));
}

}  // namespace

BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupFoundLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupNotFound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFileListFoundLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFileListNotFound)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
