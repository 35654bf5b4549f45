// What key D costs before its screen is drawn: the facts and the directory
// of a 16 MB hard-disk image, in memory and through the read-only file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "disk/file_source.h"
#include "platform/dos/dos.h"
#include "platform/dos/read_only_file.h"

namespace {

namespace fs = std::filesystem;

constexpr long Sectors = 65535;
constexpr std::size_t SectorSize = 256;

// Sectors count from 1. The first three take 128 bytes each whatever the sector size, so sector 4
// starts at 16 + 384 = 400 and sector 360 at 400 + 356 * 256 = 91536.
std::size_t offsetOf(long sector) {
    return 16 + (sector <= 3 ? (sector - 1) * 128 : 384 + (sector - 4) * SectorSize);
}

// An ATR of 65,535 sectors of 256 bytes with a full DOS 2 directory (64
// files) of a MyDOS-like disk.
std::vector<std::uint8_t> hardDisk() {
    std::vector<std::uint8_t> image(offsetOf(Sectors) + SectorSize, 0);
    // The header gives the length after its own 16 bytes in units of 16. Here that is 16776576 /
    // 16 = 1048536, or 0xFFFD8, too big for 16 bits: bytes 2 and 3 take D8 and FF, and byte 6
    // takes the 0F above them.
    const std::size_t paragraphs = (image.size() - 16) / 16;
    image[0] = 0x96;
    image[1] = 0x02;
    image[2] = paragraphs & 0xFF;
    image[3] = (paragraphs >> 8) & 0xFF;
    image[4] = SectorSize & 0xFF;
    image[5] = SectorSize >> 8;
    image[6] = (paragraphs >> 16) & 0xFF;
    const std::size_t vtoc = offsetOf(360);
    image[vtoc] = 3;
    image[vtoc + 1] = 0xF0;
    image[vtoc + 2] = 0xFF;
    for (int file = 0; file < 64; ++file) {
        // Eight 16-byte entries go in each sector from 361 to 368, even though a sector has room
        // for more: file 13 lands in sector 362 at byte 80.
        const std::size_t entry = offsetOf(361 + file / 8) + (file % 8) * 16;
        image[entry] = 0x42;
        image[entry + 1] = 100;
        image[entry + 3] = 4;
        // Adding 1000 keeps the number at four digits, so the name is always 11 characters and
        // exactly fills bytes 5 to 15 of its entry.
        const std::string name = "FILE" + std::to_string(file + 1000) + "DAT";
        for (std::size_t i = 0; i < name.size(); ++i) image[entry + 5 + i] = name[i];
    }
    return image;
}

void report(ByteSource& source, benchmark::State& state) {
    const DiskFacts facts = readDiskFacts(source, ".ATR");
    const DiskDirectory directory = readDiskDirectory(source, facts.layout);
    const std::vector<std::string> lines = diskReportLines(facts, directory, 3);
    // A short report means the directory was not parsed, and its time would look deceptively good.
    if (lines.size() < 20) state.SkipWithError("the directory was not read");
    benchmark::DoNotOptimize(lines.data());
}

void BM_DiskReportOfA16MbImageInMemory(benchmark::State& state) {
    const std::vector<std::uint8_t> image = hardDisk();
    for (auto _ : state) {
        MemorySource source(image);
        report(source, state);
    }
}
BENCHMARK(BM_DiskReportOfA16MbImageInMemory);

// Open, read and close, as D does; the file is in the page cache.
void BM_DiskReportOfA16MbImageFile(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "kolve-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path root = pattern;
    const std::vector<std::uint8_t> image = hardDisk();
    // The unnamed stream is closed at the end of this statement, so the whole image is written
    // before the first open.
    std::ofstream(root / "HARD.ATR", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    std::string error;
    if (!initDosWorld("C=" + root.string(), root.string(), error)) std::abort();
    for (auto _ : state) {
        ReadOnlyFile file;
        if (file.open("C:\\HARD.ATR") != 0) state.SkipWithError("cannot open");
        FileSource source(file);
        report(source, state);
    }
    fs::remove_all(root);
}
BENCHMARK(BM_DiskReportOfA16MbImageFile);

}  // namespace

BENCHMARK_MAIN();
