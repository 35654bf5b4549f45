// SpartaDOS trees of every depth a sound disk has, and the bounds that end
// a damaged or made-up one with a single line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "tests/support/atari_disk.h"

namespace {

using testdisk::Bytes;
using testdisk::Disk;
using testdisk::SpartaFile;

std::vector<std::string> directoryLines(const Disk& disk) {
    const Bytes image = testdisk::atrImage(disk);
    MemorySource source(image);
    const DiskFacts facts = readDiskFacts(source, ".ATR");
    DiskDirectory directory = readDiskDirectory(source, facts.layout);
    EXPECT_EQ(directory.fileSystem, "SpartaDOS");
    std::vector<std::string> lines = diskReportLines({}, std::move(directory), 1);
    lines.erase(lines.begin(), lines.begin() + 2);  // the blank after the facts, the volume
    return lines;
}

// The line of a folder's entry.
std::string folderCell(const std::string& name) {
    EntryCells cells;
    cells.add(' ', name, "", "<DIR>");
    std::string cell(cells[0]);
    return cell.substr(0, cell.find_last_not_of(' ') + 1);
}

// Folders D1 in D2 ... `depth` deep, the last holding one file.
SpartaFile chain(int depth) {
    SpartaFile bottom{"END", "TXT", 0x08, 5, {}};
    for (int level = depth; level >= 1; --level)
        bottom = SpartaFile{"D" + std::to_string(level), "", 0x28, 0, {bottom}};
    return bottom;
}

TEST(SpartaDirectory, ATreeElevenFoldersDeepIsListedWhole) {
    Disk disk = testdisk::blankDisk(256, 720);
    testdisk::layOutSparta(disk, "DEEP", 720, 600, {chain(11)});
    std::vector<std::string> expected = {R"(\)", folderCell("D1")};
    std::string path = "\\";
    for (int level = 1; level <= 11; ++level) {
        path += "D" + std::to_string(level) + "\\";
        expected.push_back(path);
        if (level < 11) expected.push_back(folderCell("D" + std::to_string(level + 1)));
    }
    expected.push_back(R"( END      TXT         5)");
    expected.push_back("600 free sectors");
    EXPECT_EQ(directoryLines(disk), expected);
}

// Far past any tree a DOS makes, the walk stops: one line, and every
// folder above it listed.
TEST(SpartaDirectory, ATreeDeeperThanTheBoundEndsWithOneLine) {
    Disk disk = testdisk::blankDisk(256, 1400);
    testdisk::layOutSparta(disk, "DEEPER", 1400, 100, {chain(300)});
    const std::vector<std::string> lines = directoryLines(disk);
    ASSERT_GE(lines.size(), 3u);
    std::string deepest = "\\";
    for (int level = 1; level <= 255; ++level) deepest += "D" + std::to_string(level) + "\\";
    const std::string cut = deepest + "D256\\";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), deepest), 1) << "level 255 is listed";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), cut), 0) << "level 256 is not";
    EXPECT_EQ(lines[lines.size() - 2], "Directory " + cut + ": nested too deep, not read");
    EXPECT_EQ(lines.back(), "100 free sectors");
}

// 8,192 entries are listed; the next ends the whole walk with one line,
// however many folders are left.
TEST(SpartaDirectory, TooManyEntriesEndTheTreeWithOneLine) {
    std::vector<SpartaFile> root;
    for (int folder = 1; folder <= 7; ++folder) {
        SpartaFile f{"F" + std::to_string(folder), "", 0x28, 0, {}};
        for (int i = 0; i < 1300; ++i)
            f.files.push_back({"X" + std::to_string(i), "", 0x08, 1, {}});
        root.push_back(f);
    }
    // Each file takes a sector map of its own.
    Disk disk = testdisk::blankDisk(256, 12000);
    testdisk::layOutSparta(disk, "MANY", 12000, 10, root);
    const std::vector<std::string> lines = directoryLines(disk);
    // The root's 7 entries and 6 full folders make 7,807; 385 of \F7\ fit.
    const std::size_t entries = std::count_if(lines.begin(), lines.end(), [](const auto& line) {
        return !line.empty() && line[0] == ' ';
    });
    EXPECT_EQ(entries, 8192u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\\F7\\"), 1);
    EXPECT_EQ(lines[lines.size() - 2], R"(Directory \F7\: too many entries, the rest not read)");
    EXPECT_EQ(lines.back(), "10 free sectors");
}

}  // namespace
