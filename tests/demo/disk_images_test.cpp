/*
 * Builds sample disk images in memory and checks their sizes, headers, sector contents and file
 * structures byte by byte. The images come from demo::makeImage, and several are then passed to
 * the program's readers, so that writer and reader are held against each other as well as against
 * fixed numbers. One test feeds the ATR header reader hand-made headers instead, to reach layouts
 * the samples do not have. The tests share no state and can run in any order.
 */
#include "demo/disk_images.h"

#include <gtest/gtest.h>

#include <string>

#include "disk/disk_image.h"

namespace {

using demo::ImageKind;

// Low byte first. The elements are unsigned, so they need no casts before the shift.
long word(const demo::Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

TEST(DiskImages, EachKindHasTheSizeAndHeaderOfItsFormat) {
    struct Case {
        const char* name;
        ImageKind kind;
        std::size_t size;
        bool atr;
        long sectorSize;
        long sectors;
        const char* density;
    };
    // The sizes follow from the layouts: 92,176 is 16 + 720 * 128, 133,136 is 16 + 1,040 * 128,
    // 183,952 is 16 + 3 * 128 + 717 * 256, and 100,816 is 16 + 720 * 140. The rows that are no ATR
    // leave the header fields at zero, as these are not compared.
    const Case cases[] = {
        {"single density ATR", ImageKind::AtrSingle, 92'176, true, 128, 720, "single density"},
        {"enhanced density ATR", ImageKind::AtrEnhanced, 133'136, true, 128, 1040,
         "enhanced density"},
        {"double density ATR, three short boot sectors", ImageKind::AtrDouble, 183'952, true, 256,
         720, "double density"},
        {"raw XFD", ImageKind::Xfd, 92'160, false, 0, 0, ""},
        {"PRO, single: 720 records of 12 + 128 bytes", ImageKind::ProSingle, 100'816, false, 0, 0,
         ""},
        {"PRO, enhanced: 1,040 records", ImageKind::ProEnhanced, 145'616, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const demo::Bytes image = demo::makeImage(c.kind, "TITLE");
        // Ends the test on a wrong size, since fixed offsets are read below.
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(demo::imageSize(c.kind), c.size);
        const demo::AtrHeader header = demo::readAtrHeader(image.data(), image.size());
        // The reader gets the XFD and PRO images too and has to turn them down.
        EXPECT_EQ(header.valid, c.atr);
        if (!c.atr) continue;
        EXPECT_EQ(image[0], 0x96);
        EXPECT_EQ(image[1], 0x02);
        // Paragraphs: the low word at 2, the high word at 6.
        EXPECT_EQ((word(image, 2) + (word(image, 6) << 16)) * 16 + 16, static_cast<long>(c.size));
        EXPECT_EQ(word(image, 4), c.sectorSize);
        for (std::size_t at = 8; at < 16; ++at) EXPECT_EQ(image[at], 0) << "header byte " << at;
        EXPECT_EQ(header.sectorSize, c.sectorSize);
        EXPECT_EQ(header.sectorCount, c.sectors);
        EXPECT_EQ(header.dataBytes + 16, static_cast<long>(c.size));
        EXPECT_EQ(header.density, c.density);
    }
}

TEST(DiskImages, SectorsCarryTheBootSectorAndTheTitle) {
    // Double density is used because it has both sector lengths, so a wrong offset after the short
    // boot sectors would show.
    const demo::Bytes atr = demo::makeImage(ImageKind::AtrDouble, "SPACE");
    // Sector 1 follows the header: one boot sector loaded at 0700h.
    EXPECT_EQ(atr[16 + 1], 1);
    EXPECT_EQ(word(atr, 16 + 2), 0x0700);
    EXPECT_NE(std::string(atr.begin() + 16, atr.begin() + 16 + 128).find("KOLVE DEMO DISK: SPACE"),
              std::string::npos);
    // Sector 4 is the first long one: it starts after three 128-byte sectors.
    const std::size_t sector4 = 16 + 3 * 128;
    // The title opens the sector at offset 400, and the sector's own number follows somewhere
    // within its 256 bytes.
    EXPECT_EQ(std::string(atr.begin() + sector4, atr.begin() + sector4 + 5), "SPACE");
    EXPECT_NE(std::string(atr.begin() + sector4, atr.begin() + sector4 + 256).find("SECTOR 0004"),
              std::string::npos);

    // Without a header the boot sector starts at 0, so its load address is at 2 instead of 18.
    const demo::Bytes xfd = demo::makeImage(ImageKind::Xfd, "MAZE");
    EXPECT_EQ(word(xfd, 2), 0x0700) << "an XFD begins with the boot sector itself";
    // A PRO record: 12 bytes of status, then the sector.
    const demo::Bytes pro = demo::makeImage(ImageKind::ProSingle, "SPARTA");
    // The first sector's data starts at 28 and the second's at 168, one record of 140 bytes
    // further on.
    const std::size_t record1 = 16 + 12, record2 = 16 + 140 + 12;
    EXPECT_EQ(word(pro, record1 + 2), 0x0700) << "the boot sector follows the first status";
    EXPECT_NE(std::string(pro.begin() + record1, pro.begin() + record1 + 128)
                  .find("KOLVE DEMO DISK: SPARTA"),
              std::string::npos);
    EXPECT_EQ(std::string(pro.begin() + record2, pro.begin() + record2 + 6), "SPARTA");
}

// The PRO samples are PRO images as D reads them: its header (the count of
// records big-endian, "P2", the sector count) agrees with the file, one
// 12-byte status record per sector, and each status is that of a good read.
TEST(DiskImages, ThePROSamplesArePROImagesAsDReadsThem) {
    struct Case {
        ImageKind kind;
        unsigned sectors;
    } const cases[] = {{ImageKind::ProSingle, 720}, {ImageKind::ProEnhanced, 1040}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectors);
        const demo::Bytes image = demo::makeImage(c.kind, "PROTECT");
        // 720 is 02D0h, so byte 0 holds 02h and byte 1 D0h. The sector count at 6 has the opposite
        // order, D0h 02h.
        EXPECT_EQ(image[0], c.sectors >> 8);
        EXPECT_EQ(image[1], c.sectors & 0xFF);
        EXPECT_EQ(image[2], 'P');
        EXPECT_EQ(image[3], '2');
        EXPECT_EQ(static_cast<unsigned>(word(image, 6)), c.sectors);
        for (std::size_t record = 0; record < c.sectors; ++record) {
            const std::size_t at = 16 + record * 140;
            // The length 12 is given because the literal contains null bytes and would otherwise
            // end after the third character. The assertion stops at the first bad record instead
            // of reporting hundreds.
            ASSERT_EQ(std::string(image.begin() + at, image.begin() + at + 12),
                      std::string("\x10\xFF\xE0\0\0\0\0\0\0\0\0\0", 12))
                << "record " << record;
        }
        MemorySource source(image);
        const DiskFacts facts = readDiskFacts(source, ".PRO");
        const std::vector<std::string> expected = {"PRO image: header P2, " +
                                                       std::to_string(c.sectors) + " records, " +
                                                       std::to_string(c.sectors) + " sectors",
                                                   "12-byte status records, one per sector"};
        EXPECT_EQ(facts.lines, expected);
    }
}

TEST(DiskImages, HeaderReaderCopesWithOtherLayouts) {
    // Makes a header with no data behind it, so the reader has to work out the sector count from
    // the fields alone. The low 16 bits of the paragraph count go to bytes 2 and 3, the high 16
    // bits to 6 and 7.
    auto header = [](long paragraphs, int sectorSize) {
        demo::Bytes bytes(16, 0);
        bytes[0] = 0x96;
        bytes[1] = 0x02;
        bytes[2] = paragraphs & 0xFF;
        bytes[3] = (paragraphs >> 8) & 0xFF;
        bytes[4] = sectorSize & 0xFF;
        bytes[5] = (sectorSize >> 8) & 0xFF;
        bytes[6] = (paragraphs >> 16) & 0xFF;
        bytes[7] = (paragraphs >> 24) & 0xFF;
        return bytes;
    };
    struct Case {
        const char* name;
        demo::Bytes bytes;
        bool valid;
        long sectors;
        const char* density;
    };
    // Full-length boot sectors give 11,520 paragraphs instead of 11,496, yet both must read as 720
    // sectors. 10000h paragraphs leave the low word at zero and make 8,192 sectors, so a reader
    // that ignored the high word would find none. The last case has the right signature but ends
    // before the fields.
    const Case cases[] = {
        {"double density with full-length boot sectors", header(720 * 256 / 16, 256), true, 720,
         "double density"},
        {"a high word of paragraphs", header(0x10000, 128), true, 0x10000 * 16 / 128,
         "non-standard layout"},
        {"a 130-sector disk", header(130 * 128 / 16, 128), true, 130, "non-standard layout"},
        {"no signature", demo::Bytes(16, 0), false, 0, ""},
        {"shorter than a header", demo::Bytes{0x96, 0x02, 0x80}, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const demo::AtrHeader h = demo::readAtrHeader(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(h.valid, c.valid);
        EXPECT_EQ(h.sectorCount, c.sectors);
        EXPECT_EQ(h.density, c.density);
    }
}

}  // namespace

namespace {

TEST(DiskImages, TheDosDiskIsASoundAtariDos2Disk) {
    const demo::Bytes image = demo::makeImage(ImageKind::AtrDos2, "FILES");
    ASSERT_EQ(image.size(), demo::imageSize(ImageKind::AtrDos2));
    // Sectors are numbered from 1, so sector 1 lies straight after the 16-byte header and sector
    // 360 at 16 + 359 * 128 = 45,968.
    const auto sector = [&image](long number) { return image.data() + 16 + (number - 1) * 128; };
    const std::uint8_t* vtoc = sector(360);
    int freeBits = 0;
    // The bitmap starts at byte 10 with one bit per sector, highest bit first, and a set bit means
    // free. Sector 360 is the top bit of byte 55.
    for (long s = 0; s <= 719; ++s) freeBits += (vtoc[10 + s / 8] >> (7 - s % 8)) & 1;
    EXPECT_EQ(vtoc[0], 2);
    EXPECT_EQ(vtoc[1] | (vtoc[2] << 8), 707);
    EXPECT_EQ(vtoc[3] | (vtoc[4] << 8), freeBits) << "the count agrees with the bitmap";

    // Each file's chain: as many sectors as its entry counts, each naming
    // the file's slot, the last one linking nowhere.
    for (int slot = 0; slot < 8; ++slot) {
        const std::uint8_t* entry = sector(361) + slot * 16;
        if (entry[0] == 0) break;
        SCOPED_TRACE(slot);
        const long count = entry[1] | (entry[2] << 8);
        long at = entry[3] | (entry[4] << 8);
        // The entry's count bounds the walk, so a chain that loops cannot hang the test, and the
        // range check keeps each sector read inside the image.
        for (long i = 0; i < count; ++i) {
            ASSERT_GE(at, 4);
            ASSERT_LE(at, 719);
            const std::uint8_t* data = sector(at);
            // Byte 125 holds the slot in its upper six bits and the top two bits of the next
            // sector in the rest. Slot 2 linking to sector 370 (172h) would be 09h, then 72h in
            // byte 126.
            EXPECT_EQ(data[125] >> 2, slot);
            const long next = ((data[125] & 3) << 8) | data[126];
            // Fails both when the chain ends early and when it runs on past the count.
            EXPECT_EQ(next == 0, i + 1 == count) << "sector " << at;
            // A deleted entry, marked 80h, keeps its chain, but its sectors are free again in the
            // bitmap.
            EXPECT_EQ((vtoc[10 + at / 8] >> (7 - at % 8)) & 1, entry[0] == 0x80 ? 1 : 0)
                << "a file's sectors are in use unless it was deleted";
            at = next;
        }
    }

    MemorySource source(image);
    const DiskFacts facts = readDiskFacts(source, ".ATR");
    const std::vector<std::string> lines =
        diskReportLines(facts, readDiskDirectory(source, facts.layout), 1);
    // The four report lines ahead of the directory are left out of the comparison.
    const std::vector<std::string> directory(lines.begin() + 4, lines.end());
    // The free count follows from the list: 707 less 1, 1 and 4 sectors is 701. OLDNOTES is
    // deleted and takes nothing off.
    const std::vector<std::string> expected = {
        "Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors",
        " README   TXT       001",
        "*HELLO    LST       001",
        " SCORES   DAT       004",
        "-OLDNOTES TXT       001",
        "701 free sectors",
    };
    EXPECT_EQ(directory, expected);
}

}  // namespace
