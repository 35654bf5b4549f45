// MyDOS disks as MyDOS writes them: a VTOC of many sectors on a large disk,
// and folders of eight sectors each, listed as a tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "tests/support/atari_disk.h"

namespace {

using testdisk::Bytes;
using testdisk::Disk;
using testdisk::Dos2File;

// The directory's lines alone, without the image's facts.
std::vector<std::string> directoryLines(const Bytes& image) {
    MemorySource source(image);
    const DiskFacts facts = readDiskFacts(source, ".ATR");
    DiskDirectory directory = readDiskDirectory(source, facts.layout);
    EXPECT_EQ(directory.fileSystem, "Atari DOS 2");
    std::vector<std::string> lines = diskReportLines({}, std::move(directory), 1);
    if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());  // after the facts
    return lines;
}

// The first sector the test writer gives the entry `index` of the root.
long firstSectorOf(const Disk& disk, int index) {
    const testdisk::Bytes& sector = disk.sectors.at(360 + index / 8);
    const std::size_t at = testdisk::dos2EntryOffset(index);
    return sector[at + 3] | (sector[at + 4] << 8);
}

// MyDOS's VTOC grows down from sector 360, and its first byte counts it:
// the disks of 28,592 sectors and more need more than 16.
TEST(MyDosDirectory, ALargeDiskIsReadWhateverItsVtocCode) {
    struct Case {
        const char* name;
        int sectorSize;
        long sectors;
        unsigned code;
        unsigned total;
        unsigned free;
        const char* head;
    };
    const Case cases[] = {
        {"28,592 sectors of 256: 15 VTOC sectors", 256, 28592, 17, 28566, 28500,
         "MyDOS or another DOS 2 kind (VTOC code 17): VTOC in sectors 346 to 360, "
         "28566 usable sectors"},
        {"65,535 sectors of 256: 33 VTOC sectors", 256, 65535, 35, 65491, 65420,
         "MyDOS or another DOS 2 kind (VTOC code 35): VTOC in sectors 328 to 360, "
         "65491 usable sectors"},
        {"65,535 sectors of 128: 66 VTOC sectors, counted in pairs", 128, 65535, 35, 65458, 65400,
         "MyDOS or another DOS 2 kind (VTOC code 35): VTOC in sectors 295 to 360, "
         "65458 usable sectors"},
        {"1,040 sectors of 128: two VTOC sectors", 128, 1040, 3, 1022, 1000,
         "MyDOS or another DOS 2 kind (VTOC code 3): VTOC in sectors 359 to 360, "
         "1022 usable sectors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Disk disk = testdisk::blankDisk(c.sectorSize, c.sectors);
        testdisk::layOutDos2(disk, c.code, c.total, c.free, {{"DOS", "SYS", 30, 0x42}});
        const std::vector<std::string> expected = {c.head, " DOS      SYS       030",
                                                   std::to_string(c.free) + " free sectors"};
        EXPECT_EQ(directoryLines(testdisk::atrImage(disk)), expected);
    }
}

TEST(MyDosDirectory, AVtocCodeNoMyDosWritesIsNoDos2Disk) {
    Disk disk = testdisk::blankDisk(256, 720);
    testdisk::layOutDos2(disk, 36, 707, 700, {{"DOS", "SYS", 7, 0x42}});
    const Bytes image = testdisk::atrImage(disk);
    MemorySource source(image);
    const DiskFacts facts = readDiskFacts(source, ".ATR");
    EXPECT_EQ(readDiskDirectory(source, facts.layout).fileSystem, "boot disk");
}

// Each folder's path, then its entries, the subfolders of a folder after
// it, in the order its parent lists them.
TEST(MyDosDirectory, FoldersAreListedAsATree) {
    Disk disk = testdisk::blankDisk(256, 1440);
    testdisk::layOutDos2(
        disk, 3, 1426, 1300,
        {{"DOS", "SYS", 18, 0x42},
         {"WORK",
          "",
          8,
          0x10,
          {{"NOTES", "TXT", 3, 0x42},
           {"GAMES", "", 8, 0x10, {{"PAC", "COM", 20, 0x62}, {"OLD", "COM", 4, 0x80}}},
           {"EMPTY", "", 8, 0x10}}},
         {"GONE", "", 8, 0x90, {{"LOST", "DAT", 2, 0x42}}},
         {"README", "", 1, 0x42},
         {"TOOLS", "", 8, 0x30, {{"EDIT", "COM", 9, 0x42}}}});
    const std::vector<std::string> expected = {
        R"(MyDOS or another DOS 2 kind (VTOC code 3): VTOC at sector 360, 1426 usable sectors)",
        R"(\)",
        R"( DOS      SYS       018)",
        R"( WORK             <DIR>)",
        R"(-GONE             <DIR>)",
        R"( README             001)",
        R"(*TOOLS            <DIR>)",
        R"(\WORK\)",
        R"( NOTES    TXT       003)",
        R"( GAMES            <DIR>)",
        R"( EMPTY            <DIR>)",
        R"(\WORK\GAMES\)",
        R"(*PAC      COM       020)",
        R"(-OLD      COM       004)",
        R"(\WORK\EMPTY\)",
        R"((no files))",
        R"(\TOOLS\)",
        R"( EDIT     COM       009)",
        R"(1300 free sectors)",
    };
    EXPECT_EQ(directoryLines(testdisk::atrImage(disk)), expected);
}

// A folder whose entry points where no folder can be ends that folder's
// listing with a line naming it; the rest of the tree is still listed.
TEST(MyDosDirectory, ADamagedFolderEndsWithALineAndTheRestIsListed) {
    const auto disk = [] {
        Disk disk = testdisk::blankDisk(128, 720);
        testdisk::layOutDos2(disk, 2, 708, 600,
                             {{"SUB", "", 8, 0x10, {{"A", "DAT", 1, 0x42}, {"B", "DAT", 1, 0x42}}},
                              {"NEXT", "", 8, 0x10, {{"C", "DAT", 1, 0x42}}}});
        return disk;
    };
    const auto subFirst = [](Disk& d, long first) {
        d.putWord(testdisk::dos2EntrySector(0), testdisk::dos2EntryOffset(0) + 3,
                  static_cast<unsigned>(first));
    };
    struct Case {
        const char* name;
        std::function<void(Disk&)> damage;
        std::vector<std::string> sub;  // what is listed of the folder SUB
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a folder that is the root",
         [&](Disk& d) { subFirst(d, 361); },
         {},
         R"(Directory \SUB\: it loops back to a directory above)"},
        {"a folder inside itself",
         [&](Disk& d) {
             const long first = firstSectorOf(d, 0);
             d.putByte(first, 16, 0x10);  // B.DAT becomes a folder: SUB itself
             d.putWord(first, 16 + 3, static_cast<unsigned>(first));
         },
         {R"(\SUB\)", R"( A        DAT       001)", R"( B        DAT     <DIR>)"},
         R"(Directory \SUB\B\: it loops back to a directory above)"},
        {"a folder whose sectors run past the end",
         [&](Disk& d) { subFirst(d, 715); },
         {},
         R"(Directory \SUB\: its 8 sectors from sector 715 run past the end of the )"
         R"(720-sector disk)"},
        {"a folder's entry pointing outside the disk",
         [&](Disk& d) { d.putWord(firstSectorOf(d, 0), 16 + 3, 5000); },
         {R"(\SUB\)", R"( A        DAT       001)"},
         R"(\SUB\B.DAT starts at sector 5000 of a 720-sector disk: the directory ends here)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Disk d = disk();
        c.damage(d);
        std::vector<std::string> expected = {
            R"(MyDOS or another DOS 2 kind (VTOC code 2): VTOC at sector 360, 708 usable sectors)",
            R"(\)", R"( SUB              <DIR>)", R"( NEXT             <DIR>)"};
        expected.insert(expected.end(), c.sub.begin(), c.sub.end());
        expected.insert(expected.end(),
                        {R"(\NEXT\)", R"( C        DAT       001)", c.reason, "600 free sectors"});
        EXPECT_EQ(directoryLines(testdisk::atrImage(d)), expected);
    }
}

// A tree damaged all over says so a few dozen times, then once that the
// rest is not read.
TEST(MyDosDirectory, ManyDamagedFoldersEndTheTreeWithOneLine) {
    std::vector<Dos2File> loops;
    for (int i = 0; i < 40; ++i) loops.push_back({"L" + std::to_string(i), "", 8, 0x10});
    Disk disk = testdisk::blankDisk(256, 1440);
    testdisk::layOutDos2(disk, 3, 1426, 1000,
                         {{"A", "", 8, 0x10, loops}, {"B", "", 8, 0x10, loops}});
    // Every folder in A and B is the root again.
    for (int folder : {0, 1}) {
        const long first = firstSectorOf(disk, folder);
        for (int i = 0; i < 40; ++i)
            disk.putWord(first + i / 8, testdisk::dos2EntryOffset(i) + 3, 361);
    }
    const std::vector<std::string> lines = directoryLines(testdisk::atrImage(disk));
    const auto loopsBack = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("loops back") != std::string::npos;
    });
    EXPECT_EQ(loopsBack, 64);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "More folders are damaged: the rest of the tree is not read");
    EXPECT_EQ(lines.back(), "1000 free sectors");
}

}  // namespace
