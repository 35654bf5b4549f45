// The disk's directory over images built byte by byte: the lines each
// file system and each kind of damage gives, after the image's facts.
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
using testdisk::SpartaFile;

// Runs the two readers over one in-memory image, as a caller of the library would: the facts
// first, because the layout they find is what tells the directory reader how to address the
// sectors.
std::vector<std::string> report(const Bytes& image, std::string_view extension) {
    MemorySource source(image);
    const DiskFacts facts = readDiskFacts(source, extension);
    // One column, so that each directory entry gets a line of its own and the cases can list their
    // expectations entry by entry. Joining several columns has its own test further down.
    return diskReportLines(facts, readDiskDirectory(source, facts.layout), 1);
}

// The last field is the entry's status byte. 0x42 is a plain file, 0x62 adds the lock bit 0x20 and
// is reported with '*', and 0x80 is a deleted entry, reported with '-'. The order matters, since
// later cases damage entries by their index here: 1 is DUP.SYS, 2 is GAME.BAS.
const std::vector<Dos2File> Dos2Files = {
    {"DOS", "SYS", 37, 0x62},                                                      // locked
    {"DUP", "SYS", 42, 0x42}, {"GAME", "BAS", 12, 0x42}, {"OLD", "TXT", 5, 0x80},  // deleted
    {"README", "", 1, 0x42},
};

// An undamaged disk that many cases start from; they get their own copy and may patch it freely.
Disk dos20s() {
    Disk disk = testdisk::blankDisk(128, 720);
    // VTOC code 2 with 707 usable and 610 free sectors. The free count is stored as given, not
    // worked out from the file sizes, so a changed list above leaves "610 free sectors" standing.
    testdisk::layOutDos2(disk, 2, 707, 610, Dos2Files);
    return disk;
}

// The SpartaDOS counterpart, with one entry of each kind so that each flag and a subfolder appear
// in the report. Cases that damage it rely on GONE.TXT being the third entry of the root.
Disk sparta() {
    Disk disk = testdisk::blankDisk(256, 720);
    // Status bits: 0x08 in use, 0x01 locked, 0x20 folder, 0x10 deleted. So 0x09 is a locked file
    // shown with '*', 0x28 a folder in use, and 0x10 alone a deleted file shown with '-'. The 720
    // is the volume's sector count and the 500 its free sectors.
    testdisk::layOutSparta(disk, "MYDISK", 720, 500,
                           {{"AUTORUN", "SYS", 0x09, 1234, {}},
                            {"GAMES", "", 0x28, 0, {{"PACMAN", "COM", 0x08, 8192, {}}}},
                            {"GONE", "TXT", 0x10, 77, {}},
                            {"X", "", 0x08, 0, {}}});
    return disk;
}

// A SpartaDOS disk with one folder SUB; its entry's sector map replaced
// (when not 0; RootEntryMap: the root's own map), the root's length
// replaced (when not 0) and the root's map made to loop on itself.
constexpr long RootEntryMap = -1;
Bytes brokenSparta(long subMap, unsigned long rootLength) {
    Disk disk = testdisk::blankDisk(128, 720);
    // The layout is kept because the damage below is written into the root's sector map and data,
    // whose places are chosen by layOutSparta.
    const testdisk::SpartaLayout layout =
        testdisk::layOutSparta(disk, "BROKEN", 720, 600, {{"SUB", "", 0x28, 0, {}}});
    // A sector map starts with two links of two bytes each, so the number of the first data sector
    // stands at bytes 4 and 5, low byte first. The root's directory entries lie in that data
    // sector.
    const long rootData = disk.sector(layout.rootMap)[4] | (disk.sector(layout.rootMap)[5] << 8);
    // Entries are 23 bytes long and slot 0 describes the directory itself, so SUB fills slot 1.
    // Its map number follows the status byte, at offset 23 + 1 = 24. RootEntryMap is turned into
    // the real number here, since a caller cannot know where the root's map was placed.
    if (subMap != 0)
        disk.putWord(rootData, 23 + 1,
                     static_cast<unsigned>(subMap == RootEntryMap ? layout.rootMap : subMap));
    // The length and the loop go together. The root has one data sector of 128 bytes, so a length
    // of 1000 makes the reader want more and follow the map's link, which leads back to the same
    // map. It has to stop there and report 128 of 1000 bytes instead of going round for ever.
    if (rootLength != 0) {
        disk.putWord(rootData, 3, static_cast<unsigned>(rootLength));
        // Bytes 0 and 1 of a map name the next map sector; this one now names itself.
        disk.putWord(layout.rootMap, 0, static_cast<unsigned>(layout.rootMap));
    }
    // The patches must be in place before this, as the image is built from the disk's sectors as
    // they stand now.
    return testdisk::atrImage(disk);
}

// The report expected when only the folder SUB is damaged: the root is still listed in full, the
// fault takes the place of SUB's own listing, and the free count, which does not depend on the
// folder, still follows. A damaged root gives other lines, so that case spells out its own.
std::vector<std::string> spartaBroken(const std::string& fault) {
    return {R"(ATR image: header 96 02, 5760 paragraphs (92160 bytes), sectors of 128)",
            R"(single density (720 x 128))",
            R"(Header size agrees with the file size)",
            R"()",
            R"(SpartaDOS disk (version 2.1), volume "BROKEN": 720 sectors)",
            R"(\)",
            R"( SUB              <DIR>)",
            fault,
            R"(600 free sectors)"};
}

// Whole reports are compared, so a missing, extra or reordered line fails a case just as a wrong
// text does. An empty string stands for the blank line between the facts and the directory.
TEST(DiskDirectory, EachDiskGivesItsFactsAndDirectory) {
    struct Case {
        const char* name;
        // A function rather than ready bytes, so that each image is built inside the loop, under
        // the case's trace, and let go after its comparison.
        std::function<Bytes()> image;
        const char* extension;
        std::vector<std::string> lines;
    };
    // Sound images come first, then one kind of damage per case. The damaged ones pin down how
    // much of the report survives: a fault should cost the lines that depend on it and leave the
    // others.
    const std::vector<Case> cases = {
        {"DOS 2.0S single density ATR",
         [] { return testdisk::atrImage(dos20s()); },
         ".ATR",
         {R"(ATR image: header 96 02, 5760 paragraphs (92160 bytes), sectors of 128)",
          R"(single density (720 x 128))", R"(Header size agrees with the file size)", R"()",
          R"(Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors)", R"(*DOS      SYS       037)",
          R"( DUP      SYS       042)", R"( GAME     BAS       012)", R"(-OLD      TXT       005)",
          R"( README             001)", R"(610 free sectors)"}},
        {"ATR behind an XFD name, its header telling it apart",
         [] { return testdisk::atrImage(dos20s()); },
         ".XFD",
         {R"(ATR image: header 96 02, 5760 paragraphs (92160 bytes), sectors of 128)",
          R"(single density (720 x 128))", R"(Header size agrees with the file size)", R"()",
          R"(Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors)", R"(*DOS      SYS       037)",
          R"( DUP      SYS       042)", R"( GAME     BAS       012)", R"(-OLD      TXT       005)",
          R"( README             001)", R"(610 free sectors)"}},
        {"XFD whose boot sector starts like a DCM",
         [] {
             // FAh is also the first byte of a DCM archive, so content alone would mislead here.
             // The file is 720 x 128 = 92160 bytes, a whole disk, and the .XFD name has to win.
             Disk disk = testdisk::blankDisk(128, 720);
             testdisk::putBootSector(disk, 1, 0x0700, 0x0706);
             // Set after putBootSector, so that nothing it writes into sector 1 can replace this
             // byte.
             disk.putByte(1, 0, 0xFA);
             return testdisk::xfdImage(disk);
         },
         ".XFD",
         {R"(XFD image: raw sectors, no header, 92160 bytes)", R"(single density (720 x 128))",
          R"()", R"(No file system found: a boot disk)",
          R"(Boot sector: 1 sector loaded at $0700, init at $0706)"}},
        {"DOS 2.0S as XFD",
         [] { return testdisk::xfdImage(dos20s()); },
         ".XFD",
         {R"(XFD image: raw sectors, no header, 92160 bytes)", R"(single density (720 x 128))",
          R"()", R"(Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors)",
          R"(*DOS      SYS       037)", R"( DUP      SYS       042)", R"( GAME     BAS       012)",
          R"(-OLD      TXT       005)", R"( README             001)", R"(610 free sectors)"}},
        {"DOS 2.5 enhanced density, second VTOC",
         [] {
             // The last argument of layOutDos2 is the free count of the second VTOC. The report
             // adds both counts: 500 + 300 = 800 free sectors.
             Disk disk = testdisk::blankDisk(128, 1040);
             testdisk::layOutDos2(disk, 2, 1010, 500, {{"DOS", "SYS", 37, 0x62}}, 300);
             return testdisk::atrImage(disk);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 8320 paragraphs (133120 bytes), sectors of 128)",
          R"(enhanced density (1040 x 128))", R"(Header size agrees with the file size)", R"()",
          R"(Atari DOS 2.5: VTOC at sector 360, 1010 usable sectors)", R"(*DOS      SYS       037)",
          R"(800 free sectors)"}},
        {"MyDOS double density with a folder",
         [] {
             // Status 0x10 marks WORK as a folder, and nothing is laid out inside it, hence "(no
             // files)". A folder also brings in the path headings "\" and "\WORK\", which the flat
             // DOS 2 disks in the other cases do without.
             Disk disk = testdisk::blankDisk(256, 720);
             testdisk::layOutDos2(disk, 3, 711, 650,
                                  {{"DOS", "SYS", 18, 0x42}, {"WORK", "", 8, 0x10}});
             // The first three sectors are stored at 128 bytes by default: 720 x 256 = 184320,
             // less 3 x 128 = 384, gives the 183936 bytes, or 11496 paragraphs, in the header.
             return testdisk::atrImage(disk);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 11496 paragraphs (183936 bytes), sectors of 256)",
          R"(double density (720 x 256), boot sectors 1-3 at 128 bytes)",
          R"(Header size agrees with the file size)", R"()",
          R"(MyDOS or another DOS 2 kind (VTOC code 3): VTOC at sector 360, 711 usable sectors)",
          R"(\)", R"( DOS      SYS       018)", R"( WORK             <DIR>)", R"(\WORK\)",
          R"((no files))", R"(650 free sectors)"}},
        {"double density, boot sectors stored at 256 bytes",
         [] {
             Disk disk = testdisk::blankDisk(256, 720);
             testdisk::layOutDos2(disk, 2, 707, 700, {{"DOS", "SYS", 7, 0x42}});
             // True stores the boot sectors at their full 256 bytes, so nothing is taken off:
             // 184320 bytes, or 11520 paragraphs. A reader that still assumed short boot sectors
             // would look for the VTOC 384 bytes too early.
             return testdisk::atrImage(disk, true);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 11520 paragraphs (184320 bytes), sectors of 256)",
          R"(double density (720 x 256), boot sectors 1-3 stored at 256 bytes)",
          R"(Header size agrees with the file size)", R"()",
          R"(Atari DOS 2.0D: VTOC at sector 360, 707 usable sectors)", R"( DOS      SYS       007)",
          R"(700 free sectors)"}},
        {"double density, header counting the boot sectors short, file holding them long",
         [] {
             Disk disk = testdisk::blankDisk(256, 720);
             testdisk::layOutDos2(disk, 2, 707, 700, {{"DOS", "SYS", 7, 0x42}});
             // The third argument overrides the paragraph count in the header. The header then
             // claims 183936 bytes where the file holds 184320, and since the gap is exactly the
             // 384 bytes of three boot sectors, it is explained as such and the directory is still
             // found.
             return testdisk::atrImage(disk, true, 183936 / 16);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 11496 paragraphs (183936 bytes), sectors of 256)",
          R"(double density (720 x 256), boot sectors 1-3 stored at 256 bytes)",
          R"(Header counts the boot sectors at 128 bytes, the file at 256)", R"()",
          R"(Atari DOS 2.0D: VTOC at sector 360, 707 usable sectors)", R"( DOS      SYS       007)",
          R"(700 free sectors)"}},
        {"SpartaDOS double density with a folder",
         [] { return testdisk::atrImage(sparta()); },
         ".ATR",
         {R"(ATR image: header 96 02, 11496 paragraphs (183936 bytes), sectors of 256)",
          R"(double density (720 x 256), boot sectors 1-3 at 128 bytes)",
          R"(Header size agrees with the file size)", R"()",
          R"(SpartaDOS disk (version 2.1), volume "MYDISK": 720 sectors)", R"(\)",
          R"(*AUTORUN  SYS      1234)", R"( GAMES            <DIR>)", R"(-GONE     TXT        77)",
          R"( X                    0)", R"(\GAMES\)", R"( PACMAN   COM      8192)",
          R"(500 free sectors)"}},
        {"boot-only disk",
         [] {
             // Only sector 1 is filled in, so there is no VTOC or SpartaDOS boot sector to
             // recognise and the report falls back to the boot header: sector count, load address
             // and init address.
             Disk disk = testdisk::blankDisk(128, 720);
             testdisk::putBootSector(disk, 2, 0x0700, 0x0740);
             return testdisk::xfdImage(disk);
         },
         ".XFD",
         {R"(XFD image: raw sectors, no header, 92160 bytes)", R"(single density (720 x 128))",
          R"()", R"(No file system found: a boot disk)",
          R"(Boot sector: 2 sectors loaded at $0700, init at $0740)"}},
        {"entry pointing past the end of the disk",
         [] {
             Disk disk = dos20s();
             // The word at offset 3 of an entry is its first sector. Entry 2 is GAME.BAS, and
             // sector 900 does not exist on a disk of 720, so the listing stops before it and
             // OLD.TXT and README are not shown. The VTOC is untouched, so the free count stays.
             disk.putWord(testdisk::dos2EntrySector(2), testdisk::dos2EntryOffset(2) + 3, 900);
             return testdisk::atrImage(disk);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 5760 paragraphs (92160 bytes), sectors of 128)",
          R"(single density (720 x 128))", R"(Header size agrees with the file size)", R"()",
          R"(Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors)", R"(*DOS      SYS       037)",
          R"( DUP      SYS       042)",
          R"(GAME.BAS starts at sector 900 of a 720-sector disk: the directory ends here)",
          R"(610 free sectors)"}},
        {"VTOC with more free sectors than usable ones",
         [] {
             Disk disk = dos20s();
             // Bytes 3 and 4 of the VTOC hold the free count. 9000 free of 707 usable is
             // impossible, so the number is withheld as unknown, while the files, which do not
             // depend on it, are still listed.
             disk.putWord(360, 3, 9000);
             return testdisk::atrImage(disk);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 5760 paragraphs (92160 bytes), sectors of 128)",
          R"(single density (720 x 128))", R"(Header size agrees with the file size)", R"()",
          R"(Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors)",
          R"(VTOC counts 9000 free of 707 usable sectors: it contradicts itself)",
          R"(*DOS      SYS       037)", R"( DUP      SYS       042)", R"( GAME     BAS       012)",
          R"(-OLD      TXT       005)", R"( README             001)", R"(Free sectors unknown)"}},
        {"image cut off before its directory",
         [] {
             Bytes image = testdisk::atrImage(dos20s());
             // Keeps the 16-byte header and sectors 1 to 360, which is 46080 bytes of sectors. The
             // VTOC in sector 360 is the last one left, so the free count can still be read, but
             // the directory's first sector, 361, is gone.
             image.resize(16 + 360 * 128);
             return image;
         },
         ".ATR",
         {R"(ATR image: header 96 02, 5760 paragraphs (92160 bytes), sectors of 128)",
          R"(single density (720 x 128))",
          R"(Header says 92160 bytes of sectors, the file holds only 46080 bytes)", R"()",
          R"(Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors)",
          R"(Directory sector 361 cannot be read from the image)", R"(610 free sectors)"}},
        {"header size disagreeing with the file",
         [] { return testdisk::atrImage(dos20s(), false, 5000); },
         ".ATR",
         {R"(ATR image: header 96 02, 5000 paragraphs (80000 bytes), sectors of 128)",
          R"(625 sectors of 128 bytes)",
          R"(Header says 80000 bytes of sectors, the file holds 92160 bytes)", R"()",
          R"(MyDOS or another DOS 2 kind (VTOC code 2): VTOC at sector 360, 707 usable sectors)",
          R"(VTOC counts 707 usable sectors on a disk of 625: not sound)",
          R"(*DOS      SYS       037)", R"( DUP      SYS       042)", R"( GAME     BAS       012)",
          R"(-OLD      TXT       005)", R"( README             001)", R"(Free sectors unknown)"}},
        {"SpartaDOS folder whose map points back at the root",
         [] { return brokenSparta(RootEntryMap, 0); }, ".ATR",
         spartaBroken(R"(Directory \SUB\: it loops back to a directory above)")},
        {"SpartaDOS folder whose map lies outside the disk", [] { return brokenSparta(5000, 0); },
         ".ATR",
         spartaBroken(R"(Directory \SUB\: its sector map at sector 5000 lies outside the disk)")},
        {"SpartaDOS root longer than its sector map holds",
         [] { return brokenSparta(0, 1000); },
         ".ATR",
         {R"(ATR image: header 96 02, 5760 paragraphs (92160 bytes), sectors of 128)",
          R"(single density (720 x 128))", R"(Header size agrees with the file size)", R"()",
          R"(SpartaDOS disk (version 2.1), volume "BROKEN": 720 sectors)",
          R"(Directory \: it holds 128 of its 1000 bytes)", R"(600 free sectors)"}},
        {"SpartaDOS boot sector naming another sector size",
         [] {
             Disk disk = sparta();
             // Byte 31 of the boot sector gives the sector size, and 0x80 says 128 where the image
             // has 256. With the two at odds no map can be followed, so the report ends at the
             // fault, without even a free count.
             disk.putByte(1, 31, 0x80);
             return testdisk::atrImage(disk);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 11496 paragraphs (183936 bytes), sectors of 256)",
          R"(double density (720 x 256), boot sectors 1-3 at 128 bytes)",
          R"(Header size agrees with the file size)", R"()",
          R"(SpartaDOS disk (version 2.1), volume "MYDISK": 720 sectors)",
          R"(Boot sector says sectors of 128 bytes, the image holds 256: the directory is not read)"}},
        {"entry counting more sectors than the disk has",
         [] {
             Disk disk = dos20s();
             // The word at offset 1 of an entry is its sector count. Entry 1 is DUP.SYS, and 5000
             // sectors cannot fit on 720, so only DOS.SYS before it is listed.
             disk.putWord(testdisk::dos2EntrySector(1), testdisk::dos2EntryOffset(1) + 1, 5000);
             return testdisk::atrImage(disk);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 5760 paragraphs (92160 bytes), sectors of 128)",
          R"(single density (720 x 128))", R"(Header size agrees with the file size)", R"()",
          R"(Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors)", R"(*DOS      SYS       037)",
          R"(DUP.SYS counts 5000 sectors of a 720-sector disk: the directory ends here)",
          R"(610 free sectors)"}},
        {"DOS 2.5 second VTOC counting more free sectors than lie above 719",
         [] {
             Disk disk = testdisk::blankDisk(128, 1040);
             // A disk of 1040 sectors has just 321 of them numbered above 719, so 400 free there
             // cannot be true, while the 300 of the earlier DOS 2.5 case can. The sum would be
             // worthless, so the free count becomes unknown.
             testdisk::layOutDos2(disk, 2, 1010, 500, {{"DOS", "SYS", 37, 0x62}}, 400);
             return testdisk::atrImage(disk);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 8320 paragraphs (133120 bytes), sectors of 128)",
          R"(enhanced density (1040 x 128))", R"(Header size agrees with the file size)", R"()",
          R"(Atari DOS 2.5: VTOC at sector 360, 1010 usable sectors)",
          R"(The second VTOC counts 400 free sectors above 719: not sound)",
          R"(*DOS      SYS       037)", R"(Free sectors unknown)"}},
        {"boot sectors loading past the top of memory",
         [] {
             Disk disk = testdisk::blankDisk(128, 720);
             // Three boot sectors are 3 x 128 = 384 bytes, or $180. Loaded at $FF00 they would run
             // to $1007F, beyond the 64K address space, so a warning follows the usual boot line.
             testdisk::putBootSector(disk, 3, 0xFF00, 0xFF10);
             return testdisk::xfdImage(disk);
         },
         ".XFD",
         {R"(XFD image: raw sectors, no header, 92160 bytes)", R"(single density (720 x 128))",
          R"()", R"(No file system found: a boot disk)",
          R"(Boot sector: 3 sectors loaded at $FF00, init at $FF10)",
          R"(The boot sectors would load past $FFFF)"}},
        {"SpartaDOS entry both in use and deleted",
         [] {
             Disk disk = sparta();
             // sparta() hands back the disk without its layout, so the root is found the way a
             // reader finds it: bytes 9 and 10 of sector 1 name the root's map, and bytes 4 and 5
             // of that map its first data sector.
             const long rootMap = disk.sector(1)[9] | (disk.sector(1)[10] << 8);
             const long rootData = disk.sector(rootMap)[4] | (disk.sector(rootMap)[5] << 8);
             // 0x18 sets both the in-use bit 0x08 and the deleted bit 0x10. Slot 0 is the
             // directory's own record, so the third entry starts at 3 x 23 = 69. The root's
             // listing stops there, leaving out X as well, yet the GAMES folder listed before it
             // is still opened, and the fault comes after the sections.
             disk.putByte(rootData, 3 * 23, 0x18);  // GONE.TXT
             return testdisk::atrImage(disk);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 11496 paragraphs (183936 bytes), sectors of 256)",
          R"(double density (720 x 256), boot sectors 1-3 at 128 bytes)",
          R"(Header size agrees with the file size)", R"()",
          R"(SpartaDOS disk (version 2.1), volume "MYDISK": 720 sectors)", R"(\)",
          R"(*AUTORUN  SYS      1234)", R"( GAMES            <DIR>)", R"(\GAMES\)",
          R"( PACMAN   COM      8192)",
          R"(Directory \: entry 3 has status 18h, both or neither in use and deleted)",
          R"(500 free sectors)"}},
        {"ATR header size of no whole number of sectors",
         [] { return testdisk::atrImage(dos20s(), false, 5761); },
         ".ATR",
         {R"(ATR image: header 96 02, 5761 paragraphs (92176 bytes), sectors of 128)",
          R"(single density (720 x 128))",
          R"(Header size 92176 bytes is no whole number of sectors)",
          R"(Header says 92176 bytes of sectors, the file holds only 92160 bytes)", R"()",
          R"(Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors)", R"(*DOS      SYS       037)",
          R"( DUP      SYS       042)", R"( GAME     BAS       012)", R"(-OLD      TXT       005)",
          R"( README             001)", R"(610 free sectors)"}},
    };
    // EXPECT_EQ does not stop the test, so one failing case still lets the rest run, and the trace
    // names the case in the failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report(c.image(), c.extension), c.lines);
    }
}

// The entries stand in their order across each line, so that however the
// report is scrolled the lines in view hold entries one after another.
TEST(DiskDirectory, EntriesRunAcrossTheColumnsLineByLine) {
    // Put together by hand, without an image, so that only the arrangement of the lines is tested
    // here and not the reading of a disk.
    DiskDirectory directory;
    directory.head = {"HEAD"};
    DirectorySection section;
    // The order of adding is the order the report must keep. Five entries in three columns leave
    // the last line short, which is the case worth checking.
    for (const char* name : {"A", "B", "C", "D", "E"}) section.entries.add(' ', name, "", "1");
    directory.sections.push_back(std::move(section));
    directory.tail = {"TAIL"};
    // The second member, the layout, stays empty: the report needs only the fact lines. The blank
    // line after "FACT" in the expectation is put in by diskReportLines.
    const DiskFacts facts{{"FACT"}, {}};
    // Lets EntryCells itself format the cell, so that this test holds even if the widths change;
    // the widths have their own test below. The text is copied into a string because the
    // EntryCells it comes from ends with the call.
    const auto cell = [](const char* name) {
        EntryCells one;
        one.add(' ', name, "", "1");
        return std::string(one[0]);
    };
    // A line ends where its last cell's text does.
    const auto row = [](const std::string& line) {
        // Cells are padded with blanks on the right, which the report drops at the end of a line.
        // A line of blanks alone would give an empty string, as npos + 1 wraps round to 0.
        return line.substr(0, line.find_last_not_of(' ') + 1);
    };
    // Filled down the columns instead, the same entries would give the lines A C E and B D.
    const std::vector<std::string> expected = {"FACT",
                                               "",
                                               "HEAD",
                                               row(cell("A") + " " + cell("B") + " " + cell("C")),
                                               row(cell("D") + " " + cell("E")),
                                               "TAIL"};
    EXPECT_EQ(diskReportLines(facts, directory, 3), expected);
}

// A cell is the flag, the name in 8 columns, a blank, the extension in 3, a blank, the size
// right-aligned in 9 and a closing blank: 1 + 8 + 1 + 3 + 1 + 9 + 1 = 24 characters.
TEST(DiskDirectory, EntryCellsKeepTheirColumnsWhateverTheFields) {
    struct Case {
        const char* name;
        char flag;
        const char* base;
        const char* extension;
        const char* size;
        const char* cell;
    };
    // The last case shows that each field is cut at its right end, the size too: "1234567890"
    // becomes "123456789". Keeping the columns straight goes before showing every digit.
    const Case cases[] = {
        {"short name", '*', "A", "B", "1", "*A        B           1 "},
        {"full 8.3 name", ' ', "ABCDEFGH", "XYZ", "12345678", " ABCDEFGH XYZ  12345678 "},
        {"name and size too long are cut", '-', "ABCDEFGHIJ", "WXYZ", "1234567890",
         "-ABCDEFGH WXY 123456789 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryCells cells;
        cells.add(c.flag, c.base, c.extension, c.size);
        const std::string cell(cells[0]);
        EXPECT_EQ(cell, c.cell);
        // Checked apart from the text, so that EntryWidth cannot drift away from the cells that
        // are really made.
        EXPECT_EQ(cell.size(), static_cast<std::size_t>(EntryWidth));
    }
}

}  // namespace
