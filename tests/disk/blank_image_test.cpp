// The bytes of each kind of new blank disk, and how the disk reader sees
// them.
#include "disk/blank_image.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "disk/disk_image.h"

namespace {

// Bytes as the test writes them: a run of one value.
struct Run {
    int from;
    int to;  // inclusive
    unsigned char value;
};

std::string bytesOf(std::initializer_list<Run> runs, int size) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (const Run& r : runs)
        for (int i = r.from; i <= r.to; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(r.value);
    return bytes;
}

// Sector n of an ATR image with its header (sectors 1 to 3 are 128 bytes
// on every disk).
std::string sectorOf(const std::string& image, int sectorSize, int n) {
    std::size_t at = 16;
    if (sectorSize == 128 || n <= 3)
        at += static_cast<std::size_t>(n - 1) * 128;
    else
        at += 384 + static_cast<std::size_t>(n - 4) * 256;
    return image.substr(at, n <= 3 ? 128 : static_cast<std::size_t>(sectorSize));
}

// Bitmap of sectors 4-359 and 369-719 free, from VTOC byte 10 on.
std::initializer_list<Run> dos2Bitmap() {
    static const std::initializer_list<Run> runs = {
        {10, 10, 0x0F}, {11, 54, 0xFF}, {55, 55, 0x00}, {56, 56, 0x7F}, {57, 99, 0xFF}};
    return runs;
}

std::string withRuns(std::initializer_list<Run> head, std::initializer_list<Run> more, int size) {
    std::string bytes = bytesOf(head, size);
    std::string extra = bytesOf(more, size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] | extra[i]);
    return bytes;
}

struct KindCase {
    const char* name;
    DiskKind kind;
    std::size_t size;
    std::string header;
    int sectorSize;
    std::string vtoc;  // sector 360 of the formatted disk
};

std::vector<KindCase> kindCases() {
    using std::string;
    return {
        {"single: DOS 2.0S, 707 sectors", DiskKind::Single, 92176,
         string("\x96\x02\x80\x16\x80\x00\x00", 7) + string(9, '\0'), 128,
         withRuns({{0, 0, 2}, {1, 1, 0xC3}, {2, 2, 2}, {3, 3, 0xC3}, {4, 4, 2}}, dos2Bitmap(),
                  128)},
        {"enhanced: DOS 2.5, 1010 sectors, 707 of them below 720", DiskKind::Enhanced, 133136,
         string("\x96\x02\x80\x20\x80\x00\x00", 7) + string(9, '\0'), 128,
         withRuns({{0, 0, 2}, {1, 1, 0xF2}, {2, 2, 3}, {3, 3, 0xC3}, {4, 4, 2}}, dos2Bitmap(),
                  128)},
        {"double: MyDOS, 708 sectors with sector 720", DiskKind::Double, 183952,
         string("\x96\x02\xE8\x2C\x00\x01\x00", 7) + string(9, '\0'), 256,
         withRuns({{0, 0, 2}, {1, 1, 0xC4}, {2, 2, 2}, {3, 3, 0xC4}, {4, 4, 2}, {100, 100, 0x80}},
                  dos2Bitmap(), 256)},
        {"double-sided: MyDOS, 1428 sectors", DiskKind::DoubleSided, 368272,
         string("\x96\x02\xE8\x59\x00\x01\x00", 7) + string(9, '\0'), 256,
         withRuns({{0, 0, 3},
                   {1, 1, 0x94},
                   {2, 2, 5},
                   {3, 3, 0x94},
                   {4, 4, 5},
                   {10, 10, 0x0F},
                   {11, 54, 0xFF},
                   {56, 56, 0x7F},
                   {57, 189, 0xFF},
                   {190, 190, 0x80}},
                  {}, 256)},
    };
}

}  // namespace

TEST(BlankDiskImageTest, EachKindHasItsSizeHeaderVtocAndAnEmptyDirectory) {
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        const std::string empty = blankDiskImage(c.kind, false);
        ASSERT_EQ(empty.size(), c.size);
        EXPECT_EQ(empty.substr(0, 16), c.header);
        EXPECT_EQ(empty.find_first_not_of('\0', 16), std::string::npos) << "an empty disk is zero";

        const std::string formatted = blankDiskImage(c.kind, true);
        ASSERT_EQ(formatted.size(), c.size);
        EXPECT_EQ(formatted.substr(0, 16), c.header);
        EXPECT_EQ(sectorOf(formatted, c.sectorSize, 360), c.vtoc);
        EXPECT_EQ(sectorOf(formatted, c.sectorSize, 1),
                  sectorOf(blankDiskImage(DiskKind::Single, true), 128, 1))
            << "every kind boots the same record";
        for (int n : {2, 3})
            EXPECT_EQ(sectorOf(formatted, c.sectorSize, n), std::string(128, '\0'))
                << "boot sector " << n;
        for (int n = 361; n <= 368; ++n)
            EXPECT_EQ(sectorOf(formatted, c.sectorSize, n),
                      std::string(static_cast<std::size_t>(c.sectorSize), '\0'))
                << "directory sector " << n;
    }
}

// The OS loads the boot sector where its bytes 2 and 3 say, runs the code
// 6 bytes on and keeps bytes 4 and 5 to call once the boot is done: the
// record loads itself alone, and both addresses lie in its own code.
TEST(BlankDiskImageTest, TheBootRecordLoadsItselfAndPointsIntoItsOwnCode) {
    const std::string boot = sectorOf(blankDiskImage(DiskKind::Single, true), 128, 1);
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(boot[at]); };
    EXPECT_EQ(byte(0), 0x00) << "flags";
    EXPECT_EQ(byte(1), 1) << "sectors to load";
    const unsigned load = byte(2) | (byte(3) << 8);
    const unsigned init = byte(4) | (byte(5) << 8);
    EXPECT_EQ(load, 0x0700u);
    ASSERT_GE(init, load + 6);
    ASSERT_LT(init, load + 128);
    EXPECT_EQ(byte(init - load), 0x60) << "init is an RTS";
    EXPECT_EQ(byte(init - load - 1), 0x38) << "the code returns with the carry set: no boot";
    const std::string text = "KOLVE BLANK DISK: NOT A SYSTEM DISK\x9B";
    EXPECT_NE(boot.find(text), std::string::npos) << "the line the code prints";
    EXPECT_EQ(boot.find_first_not_of('\0', boot.find(text) + text.size()), std::string::npos);
}

// The sectors above 719 live in DOS 2.5's second VTOC, whose bitmap
// starts at sector 48 and repeats sector 360's from there.
TEST(BlankDiskImageTest, EnhancedDensityKeepsItsUpperSectorsInTheSecondVtoc) {
    const std::string image = blankDiskImage(DiskKind::Enhanced, true);
    const std::string expected = bytesOf({{0, 38, 0xFF},
                                          {40, 40, 0x7F},
                                          {41, 83, 0xFF},
                                          {84, 84, 0x7F},
                                          {85, 121, 0xFF},
                                          {122, 122, 0x2F},
                                          {123, 123, 0x01}},
                                         128);
    EXPECT_EQ(sectorOf(image, 128, 1024), expected);
    // Nothing else on the disk but the boot record and the two VTOCs.
    std::string rest = image.substr(16);
    for (int n : {1, 360, 1024})
        rest.replace(static_cast<std::size_t>(n - 1) * 128, 128, 128, '\0');
    EXPECT_EQ(rest.find_first_not_of('\0'), std::string::npos);
}

TEST(BlankDiskImageTest, AnXfdDiskIsTheSameSectorsWithoutAHeader) {
    const std::string atr = blankDiskImage(DiskKind::Single, true);
    const std::string xfd = blankDiskImage(DiskKind::Single, true, false);
    EXPECT_EQ(xfd.size(), 92160u);
    EXPECT_EQ(xfd, atr.substr(16));
}

// The disk-contents reader sees each formatted kind as the DOS that lays it
// out would: its density, an empty directory, and every usable sector free.
TEST(BlankDiskImageTest, TheDiskContentsReaderSeesAnEmptyDos2Disk) {
    struct Case {
        DiskKind kind;
        const char* density;
        const char* head;
        const char* free;
    } const cases[] = {
        {DiskKind::Single, "single density (720 x 128)", "Atari DOS 2.0S", "707 free sectors"},
        {DiskKind::Enhanced, "enhanced density (1040 x 128)", "Atari DOS 2.5", "1010 free sectors"},
        {DiskKind::Double, "double density (720 x 256)", "MyDOS", "708 free sectors"},
        {DiskKind::DoubleSided, "(1440 x 256)", "MyDOS", "1428 free sectors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const std::string image = blankDiskImage(c.kind, true);
        MemorySource source(
            std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
        const DiskFacts facts = readDiskFacts(source, ".ATR");
        std::string factText;
        for (const std::string& line : facts.lines) factText += line + "\n";
        EXPECT_NE(factText.find(c.density), std::string::npos) << factText;
        EXPECT_NE(factText.find("agrees with the file size"), std::string::npos) << factText;
        const DiskDirectory directory = readDiskDirectory(source, facts.layout);
        ASSERT_FALSE(directory.head.empty());
        EXPECT_EQ(directory.head[0].rfind(c.head, 0), 0u) << directory.head[0];
        std::size_t entries = 0;
        for (const DirectorySection& section : directory.sections)
            entries += section.entries.size();
        EXPECT_EQ(entries, 0u);
        ASSERT_FALSE(directory.tail.empty());
        EXPECT_EQ(directory.tail.back(), c.free);
    }
}
