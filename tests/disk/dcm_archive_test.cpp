// DCM archives written as Disk Communicator writes them: their passes,
// density and sector count, every sector coding unpacked to the sectors
// archived, the directory read from what a file holds, and each kind of
// damage ending the archive with a line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "tests/support/atari_disk.h"
#include "tests/support/packed_images.h"

namespace {

using testdisk::Bytes;
using testdisk::DcmArchive;
using testdisk::Disk;

// Packs disks built in memory into DCM archives and checks what the disk reader makes of them.
// Most tests go from a Disk through testdisk::dcmFiles to read(), which gathers the lines about
// the archive and the directory listing into this pair, ready to compare with expected text. The
// coding test instead reads each sector back and compares its bytes. The damage test alters a good
// archive at offsets measured from its second pass, so those cases depend on how the passes were
// split.
struct Reading {
    std::vector<std::string> facts;
    std::vector<std::string> directory;
};

// The directory is read through the layout that readDiskFacts found, so the facts must come first.
// The report's first line is dropped and not compared; the check for an empty report is needed
// because erasing from an empty vector is undefined. An unread directory is expected to come out
// as no lines at all.
Reading read(const Bytes& image) {
    MemorySource source(image);
    DiskFacts facts = readDiskFacts(source, ".ATR");
    DiskDirectory directory = readDiskDirectory(source, facts.layout);
    Reading reading{facts.lines, diskReportLines({}, std::move(directory), 1)};
    if (!reading.directory.empty()) reading.directory.erase(reading.directory.begin());
    return reading;
}

// The numbers here reappear as text in Dos2Directory, so the two must change together: 707 usable
// and 650 free sectors, files of 37 and 12 sectors. The flag 62h differs from 42h by the bit 20h,
// which marks a file as locked and gives DOS its asterisk.
Disk dos2Disk() {
    Disk disk = testdisk::blankDisk(128, 720);
    testdisk::layOutDos2(disk, 2, 707, 650, {{"DOS", "SYS", 37, 0x62}, {"GAME", "BAS", 12, 0x42}});
    return disk;
}

const std::vector<std::string> Dos2Directory = {
    "Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors",
    "*DOS      SYS       037",
    " GAME     BAS       012",
    "650 free sectors",
};

TEST(DcmArchive, AWholeArchiveGivesItsDensityAndItsDirectory) {
    struct Case {
        const char* name;
        Disk disk;
        DcmArchive how;
        std::vector<std::string> facts;
        std::vector<std::string> directory;
    };
    // The flag 28h makes GAMES a subdirectory, shown as <DIR> and then listed under its own path;
    // 08h is a plain file.
    Disk sparta = testdisk::blankDisk(256, 720);
    testdisk::layOutSparta(sparta, "PACKED", 720, 700,
                           {{"GAMES", "", 0x28, 0, {{"PAC", "COM", 0x08, 8192, {}}}}});
    Disk enhanced = testdisk::blankDisk(128, 1040);
    // The last argument is the free count of the sectors above 719, which the reader adds to the
    // VTOC's own: 700 + 300 = 1000 free.
    testdisk::layOutDos2(enhanced, 2, 1010, 700, {{"DOS", "SYS", 37, 0x62}}, 300);
    Disk longer = testdisk::blankDisk(128, 1000);
    testdisk::layOutDos2(longer, 2, 987, 900, {{"DOS", "SYS", 3, 0x42}});
    // The first number in the braces is the count of sectors in a pass: 720 sectors by 200 make
    // four passes, by 300 make three, and empty braces make one.
    const std::vector<Case> cases = {
        {"single density in one pass",
         dos2Disk(),
         {},
         {"DCM archive (FAh, one file), pass 1", "single density (720 x 128)"},
         Dos2Directory},
        {"single density in four passes",
         dos2Disk(),
         {200},
         {"DCM archive (FAh, one file), passes 1 to 4", "single density (720 x 128)"},
         Dos2Directory},
        {"double density SpartaDOS",
         sparta,
         {300},
         {"DCM archive (FAh, one file), passes 1 to 3", "double density (720 x 256)"},
         {R"(SpartaDOS disk (version 2.1), volume "PACKED": 720 sectors)", R"(\)",
          R"( GAMES            <DIR>)", R"(\GAMES\)", R"( PAC      COM      8192)",
          "700 free sectors"}},
        {"enhanced density",
         enhanced,
         {},
         {"DCM archive (FAh, one file), pass 1", "enhanced density (1040 x 128)"},
         {"Atari DOS 2.5: VTOC at sector 360, 1010 usable sectors", "*DOS      SYS       037",
          "1000 free sectors"}},
        {"more sectors than the density's",
         longer,
         {},
         {"DCM archive (FAh, one file), pass 1", "1000 sectors of 128 bytes"},
         {"MyDOS or another DOS 2 kind (VTOC code 2): VTOC at sector 360, 987 usable sectors",
          " DOS      SYS       003", "900 free sectors"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Disk disk = c.disk;
        // Blank sectors are left out of an archive, so the reader can learn of sector 1000 only if
        // it holds something. The byte goes into a copy, as the cases are const.
        if (disk.sectorCount == 1000) disk.putByte(1000, 0, 0x55);  // its last sector is held
        const Bytes image = testdisk::dcmFiles(disk, c.how)[0];
        const Reading reading = read(image);
        EXPECT_EQ(reading.facts, c.facts);
        EXPECT_EQ(reading.directory, c.directory);
    }
}

// Sectors of every shape against the one before them, so that each coding
// is the shortest somewhere; unpacked, every sector is as archived.
TEST(DcmArchive, EveryCodingUnpacksToTheSectorsArchived) {
    for (int size : {128, 256}) {
        SCOPED_TRACE(size);
        Disk disk = testdisk::blankDisk(size, 720);
        // Each shape against the sector before it (a boot sector padded with
        // zeros, as the archive holds it).
        for (long n = 1; n <= 720; ++n) {
            // Sectors must be filled in ascending order, since each shape is built on the finished
            // sector before it. Sector 1 has none and sees zeros. On a 256-byte disk sector 4
            // follows a 128-byte boot sector, so its bytes 128 to 255 are compared with zeros.
            const testdisk::Bytes before = n > 1 ? disk.sector(n - 1) : testdisk::Bytes();
            const auto prev = [&](std::size_t i) -> std::uint8_t {
                return i < before.size() ? before[i] : 0;
            };
            testdisk::Bytes& s = disk.sector(n);
            const long shape = n % 7;
            for (std::size_t i = 0; i < s.size(); ++i) {
                // Neighbouring bytes differ by 7, so this filler holds no runs that would make
                // another coding shorter.
                const auto mixed = static_cast<std::uint8_t>(i * 7 + n);
                if (shape == 0) s[i] = mixed;                                       // whole
                if (shape == 1) s[i] = i <= 100 ? prev(i) : ~mixed;                 // a new end
                if (shape == 2) s[i] = prev(i);                                     // the same
                // One fill byte for 123 bytes and then five free ones is the form the DOS sector
                // coding packs.
                if (shape == 3) s[i] = i < 123 ? 0x20 : i < 128 ? mixed : prev(i);  // DOS
                if (shape == 4) s[i] = i < 40 ? mixed : prev(i);           // a new beginning
                // Each value lasts 16 bytes: 0 to 7 in a 128-byte sector, 0 to 15 in a 256-byte
                // one.
                if (shape == 5) s[i] = static_cast<std::uint8_t>(i / 16);  // runs
                // Even sectors such as 6 hold a lone 9 in the middle, while odd ones such as 13
                // are blank, so the archive has gaps that must read back as zeros. Sector 720 is
                // of the even sort.
                if (shape == 6) s[i] = n % 2 == 0 && i == s.size() / 2 ? 9 : 0;
            }
        }
        std::map<testdisk::DcmCoding, int> used;
        // Three passes, sectors 1 to 250, 251 to 500 and 501 to 720, all in one file. The writer
        // counts in `used` the codings it chose; without that count a coding that was never picked
        // would go untested unnoticed.
        const Bytes image = testdisk::dcmFiles(disk, {250, 0, nullptr, &used})[0];
        for (auto coding : {testdisk::DcmModifyBegin, testdisk::DcmRunLengths,
                            testdisk::DcmModifyEnd, testdisk::DcmSame, testdisk::DcmWhole})
            EXPECT_GT(used[coding], 0) << "coding " << std::hex << int(coding);
        // The DOS sector coding is required only at 128 bytes; at 256 the count is not checked.
        if (size == 128) {
            EXPECT_GT(used[testdisk::DcmDosSector], 0);
        }
        MemorySource source(image);
        const DiskFacts facts = readDiskFacts(source, ".ATR");
        ASSERT_TRUE(facts.layout.readable) << facts.lines.back();
        std::vector<std::uint8_t> sector;
        for (long n = 1; n <= 720; ++n) {
            ASSERT_TRUE(readSector(source, facts.layout, n, sector)) << n;
            // The vectors' lengths are compared as well, so a boot sector must come back at its
            // own size, without the padding.
            EXPECT_EQ(sector, disk.sector(n)) << "sector " << n;
        }
    }
}

TEST(DcmArchive, EachFileOfASplitArchiveSaysWhatItHolds) {
    // Passes of 200 sectors, two to a file: the first file holds sectors 1 to 400, the second 401
    // to 720. The second lacks the VTOC and directory, so it can give only its passes and density.
    const std::vector<Bytes> files = testdisk::dcmFiles(dos2Disk(), {200, 2});
    ASSERT_EQ(files.size(), 2u);
    const Reading first = read(files[0]);
    EXPECT_EQ(
        first.facts,
        (std::vector<std::string>{
            "DCM archive (F9h, multi-file), passes 1 to 2, the rest in the archive's next file",
            "single density (720 x 128)"}));
    EXPECT_EQ(first.directory, Dos2Directory) << "sectors 1 to 400 hold the directory";

    const Reading second = read(files[1]);
    EXPECT_EQ(second.facts,
              (std::vector<std::string>{
                  "DCM archive (F9h, multi-file), passes 3 to 4", "single density (720 x 128)",
                  "The first pass is in another file: the directory is not read"}));
    EXPECT_TRUE(second.directory.empty());

    // The pass covers sectors 1 to 100, but only sector 1 of this disk has content there, so that
    // is the last one held.
    const Reading small = read(testdisk::dcmFiles(dos2Disk(), {100, 1})[0]);
    EXPECT_EQ(small.facts.back(), "The sectors held end at sector 1, before the directory");
    EXPECT_TRUE(small.directory.empty());
}

// What was unpacked before the damage is read as far as it goes: pass 1
// holds sectors 1 to 360 (the VTOC), pass 2 the directory.
TEST(DcmArchive, DamageEndsTheArchiveWithALine) {
    const Bytes whole = testdisk::dcmFiles(dos2Disk(), {360})[0];
    std::size_t second = 0;  // where pass 2 starts: after the first end mark
    // Looks for the end mark 45h with the next pass's FAh right behind it; `second` is the offset
    // of that FAh.
    for (std::size_t i = 2; i + 1 < whole.size() && second == 0; ++i)
        if (whole[i] == 0x45 && whole[i + 1] == 0xFA) second = i + 1;
    // With 0 the cases below would damage the wrong pass, and second - 1 would wrap round to a
    // huge size.
    ASSERT_NE(second, 0u);
    // The VTOC in sector 360 still gives both sector counts; only the entries are lost, from
    // sector 361 on.
    const std::vector<std::string> vtocOnly = {
        "Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors",
        "Directory sector 361 cannot be read from the image", "650 free sectors"};
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::vector<std::string> facts;  // after the archive's first line
        std::vector<std::string> directory;
    };
    // A pass starts with FAh, a byte of pass number, density and last-pass mark, then its first
    // sector number, low byte first, and that sector's coding. So b[4] is sector 1's coding, and
    // second + 2 and + 3 hold the number 361. 22h keeps pass number 2 but changes the density
    // bits, and 80h is the last-pass mark. Cutting at second - 1 removes the end mark; cutting at
    // second keeps it and drops only pass 2.
    const std::vector<Case> cases = {
        {"cut inside a sector",
         [&](Bytes& b) { b.resize(second + 10); },
         {"single density (720 x 128)", "Pass 2: sector 361 is cut short: the rest is not read"},
         vtocOnly},
        {"cut before an end mark",
         [&](Bytes& b) { b.resize(second - 1); },
         {"single density (720 x 128)", "Pass 1 ends before its end mark: the rest is not read"},
         vtocOnly},
        {"a coding no archive uses",
         [](Bytes& b) { b[4] = 0x48; },
         {"single density (720 x 128)",
          "Pass 1: sector 1 has a coding no DCM archive uses: the rest is not read",
          "No sector could be unpacked: the directory is not read"},
         {}},
        {"a second pass of another density",
         [&](Bytes& b) { b[second + 1] = 0x22 | 0x80; },
         {"single density (720 x 128)", "Pass 2 names another density: the rest is not read"},
         vtocOnly},
        {"a second pass going back",
         [&](Bytes& b) { b[second + 2] = 5, b[second + 3] = 0; },
         {"single density (720 x 128)",
          "Pass 2 gives sector 5 after sector 360: the rest is not read"},
         vtocOnly},
        {"no pass header after the first pass",
         [&](Bytes& b) { b[second] = 0x00; },
         {"single density (720 x 128)", "A pass header was expected at byte " +
                                            std::to_string(second) + ": the rest is not read"},
         vtocOnly},
        {"a one-file archive that stops after a pass",
         [&](Bytes& b) { b.resize(second); },
         {"single density (720 x 128)",
          "The archive ends after pass 1, which is not marked the last"},
         vtocOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so the offsets found in the whole archive stay valid.
        Bytes image = whole;
        c.damage(image);
        const Reading reading = read(image);
        ASSERT_FALSE(reading.facts.empty());
        EXPECT_EQ(std::vector<std::string>(reading.facts.begin() + 1, reading.facts.end()),
                  c.facts);
        EXPECT_EQ(reading.directory, c.directory);
    }
}

}  // namespace
