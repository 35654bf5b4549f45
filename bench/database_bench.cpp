// The comment lookup that every cursor key pays for: a KOLVE.DAT of 100,000
// records (15.3 MB) or of 10,000 read from its start, with the name on the
// last record or on none, alone (in turn with a plain sequential read of the
// same file, the floor that no lookup can go below) and inside the panel
// redraw; and one of 100,000 records ended by CR LF, as a DOS editor leaves
// them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "database/database.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

namespace fs = std::filesystem;

constexpr int Records = 100000;
constexpr int FewRecords = 10000;

std::string numbered(int i) {
    char name[32];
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

        write(c / "KOLVE.DAT", Records, Plain, "\r");
        write(c / "FEW.DAT", FewRecords, Few, "\r");
        write(c / "CRLF.DAT", Records, WithLf, "\r\n");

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
    // The files: of 100,000 records, of 10,000, of 100,000 ended by CR LF.
    enum Slot { Plain, Few, WithLf };
    // A file as a host path and as drive C: sees it.
    const fs::path& hostFile(Slot slot) const { return hostFile_[slot]; }
    const char* dosFile(Slot slot) const {
        return slot == Plain ? "C:\\KOLVE.DAT" : slot == Few ? "C:\\FEW.DAT" : "C:\\CRLF.DAT";
    }
    std::size_t size(Slot slot) const { return size_[slot]; }

  private:
    // The last record names numbered(records - 1).
    void write(const fs::path& path, int records, Slot slot, const char* lineEnd) {
        std::string database = "KOLVE Database File";
        database.resize(150, '.');
        database += "\r\n";
        database.reserve(152 + 153 * static_cast<std::size_t>(records));
        for (int i = 0; i < records; ++i) {
            std::string record = numbered(i);
            record.resize(18, ' ');
            record += "A COMMENT FOR THIS IMAGE WRITTEN OVER THE YEARS";
            record.resize(152, ' ');
            database += record + lineEnd;
        }
        std::ofstream(path, std::ios::binary) << database;
        hostFile_[slot] = path;
        size_[slot] = database.size();
    }

    fs::path root_;
    fs::path hostFile_[3];
    std::size_t size_[3] = {0, 0, 0};
};

World& world() {
    static World w;
    return w;
}

const std::string MissingName = "NOWHERE.ATR";

// The file's last record, or a name on none.
std::string nameIn(int records, bool found) {
    return found ? numbered(records - 1) : MissingName;
}

// The floor: open, read the whole file in 64 KiB blocks, close. The buffer
// starts a page, the fastest place for the kernel to copy to.
std::size_t readWhole(const fs::path& file) {
    alignas(4096) static char buffer[64 * 1024];
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    std::size_t total = 0;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        total += static_cast<std::size_t>(n);
    close(fd);
    return total;
}

template <typename Action>
double secondsOf(Action action) {
    auto begin = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The lookup and the plain read in turn, in every iteration, so that the
// machine's load of the moment weighs on both alike: the counters give the
// time of each and their ratio.
void lookup(benchmark::State& bench, const std::string& name, World::Slot slot) {
    World& w = world();
    state.databasePath = w.dosFile(slot);
    state.selectedName = name;
    double looked = 0, read = 0;
    for (auto _ : bench) {
        looked += secondsOf([] {
            lookupComment();
            benchmark::DoNotOptimize(state.selectedComment);
        });
        read += secondsOf([&] { benchmark::DoNotOptimize(readWhole(w.hostFile(slot))); });
    }
    const double runs = static_cast<double>(bench.iterations());
    bench.counters["lookup_ms"] = 1e3 * looked / runs;
    bench.counters["read_ms"] = 1e3 * read / runs;
    bench.counters["ratio"] = looked / read;
}

World::Slot slotOf(int records) {
    return records == Records ? World::Plain : World::Few;
}

void BM_LookupFoundLast(benchmark::State& bench) {
    const int records = static_cast<int>(bench.range(0));
    lookup(bench, nameIn(records, true), slotOf(records));
}
void BM_LookupNotFound(benchmark::State& bench) {
    lookup(bench, MissingName, slotOf(static_cast<int>(bench.range(0))));
}
void BM_LookupFoundLastCrLf(benchmark::State& bench) {
    lookup(bench, nameIn(Records, true), World::WithLf);
}

// The panel redraw of a cursor key: one image row highlighted, its comment
// looked up again.
void panel(benchmark::State& bench, const std::string& name) {
    World& w = world();
    state.databasePath = w.dosFile(World::Plain);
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
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * w.size(World::Plain)));
}

void BM_DrawFileListFoundLast(benchmark::State& bench) {
    panel(bench, nameIn(Records, true));
}
void BM_DrawFileListNotFound(benchmark::State& bench) {
    panel(bench, MissingName);
}

}  // namespace

BENCHMARK(BM_LookupFoundLast)->Arg(Records)->Arg(FewRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupNotFound)->Arg(Records)->Arg(FewRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupFoundLastCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFileListFoundLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFileListNotFound)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
