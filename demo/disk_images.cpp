/*
 * Builds sample disk images in memory and reads ATR headers back. A kind becomes a Layout, which
 * gives both the file size and the sector loop, so imageSize and makeImage work from the same
 * numbers. makeImage takes a zeroed buffer of that size and fills it by offset: a 16-byte header
 * for ATR and PRO kinds, then a boot sector and labelled sectors, or a DOS 2.0S file system in
 * their place. readAtrHeader works the other way, from a header's sizes to a sector count and a
 * density name.
 */
#include "demo/disk_images.h"

#include <cstdio>
#include <string>
#include <vector>

namespace demo {

namespace {

constexpr int ShortSector = 128;
constexpr int LongSector = 256;
// A PRO record: a 12-byte status block, as the drive answered the read,
// then the sector's 128 bytes.
constexpr std::size_t ProStatusBytes = 12;
// The status frame of a good read: no error bits, the drive's default
// timeout; the rest of the block stays zero.
constexpr std::uint8_t ProGoodStatus[] = {0x10, 0xFF, 0xE0, 0x00};

struct Layout {
    bool atrHeader;
    bool proHeader;
    long sectors;
    int sectorSize;
};

Layout layoutOf(ImageKind kind) {
    switch (kind) {
        case ImageKind::AtrSingle:
        case ImageKind::AtrDos2:
            return {true, false, SingleSectors, ShortSector};
        case ImageKind::AtrEnhanced:
            return {true, false, EnhancedSectors, ShortSector};
        case ImageKind::AtrDouble:
            return {true, false, SingleSectors, LongSector};
        case ImageKind::Xfd:
            return {false, false, SingleSectors, ShortSector};
        case ImageKind::ProSingle:
            return {false, true, SingleSectors, ShortSector};
        case ImageKind::ProEnhanced:
            return {false, true, EnhancedSectors, ShortSector};
    }
    // A value outside the enumeration ends here with no header and no sectors, so makeImage
    // returns an empty buffer for it.
    return {false, false, 0, ShortSector};
}

// Sectors count from 1. With 256-byte sectors this makes 3 * 128 + 717 * 256 = 183,936 bytes of
// data, not 720 * 256 = 184,320.
int sectorBytes(const Layout& layout, long sector) {
    return sector <= ShortBootSectors ? ShortSector : layout.sectorSize;
}

long dataBytesOf(const Layout& layout) {
    long bytes = 0;
    for (long sector = 1; sector <= layout.sectors; ++sector) bytes += sectorBytes(layout, sector);
    return bytes;
}

void putWord(Bytes& out, std::size_t at, unsigned value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void putText(Bytes& out, std::size_t at, std::string_view text, std::size_t room) {
    for (std::size_t i = 0; i < text.size() && i < room; ++i)
        out[at + i] = static_cast<std::uint8_t>(text[i]);
}

// A boot sector that loads itself at 0700h, returns success at once (CLC,
// RTS) and points the init vector at that RTS: harmless on any machine.
void putBootSector(Bytes& out, std::size_t at, std::string_view title) {
    // The six header bytes land at 0700h, so CLC sits at 0706h and RTS at 0707h, the address in
    // bytes 4 and 5. Moving the code means changing that word too.
    const std::uint8_t boot[] = {0x00, 0x01, 0x00, 0x07, 0x07, 0x07, 0x18, 0x60};
    for (std::size_t i = 0; i < sizeof boot; ++i) out[at + i] = boot[i];
    putText(out, at + 16, "KOLVE DEMO DISK: ", ShortSector - 16);
    // The text above is 17 characters from offset 16, so the title starts at 33 and may fill the
    // remaining 95 bytes of the sector.
    putText(out, at + 33, title, ShortSector - 33);
}

// Atari DOS 2.0S: the VTOC in sector 360 with its bitmap (a set bit is a
// free sector), the directory in 361 to 368, and each file a chain of data
// sectors whose last three bytes hold its file number, the next sector and
// the count of bytes used.
constexpr long VtocSector = 360, DirectorySector = 361, LastDos2Sector = 719;
constexpr int Dos2DataBytes = 125;

struct DemoFile {
    std::string_view name;  // 8 characters and 3, blank-padded
    std::uint8_t flags;     // 42h in use, 62h also locked, 80h deleted
    std::string text;
};

// 9Bh is the Atari's end of line. Its literal is closed before the next line's text, because a hex
// escape would swallow a following A or digit. The scores come to 441 bytes, which gives a chain
// of four sectors.
std::vector<DemoFile> demoFiles(std::string_view title) {
    std::string scores;
    for (int i = 1; i <= 30; ++i) scores += "PLAYER " + std::to_string(i) + " 1000\x9B";
    return {
        {"README  TXT", 0x42,
         "KOLVE DEMO DISK: " + std::string(title) +
             "\x9B"
             "AN ATARI DOS 2.0S DISK MADE BY THE KOLVE BUILD.\x9B"
             "PRESS D ON KOLVE'S MAIN SCREEN TO SEE THIS DIRECTORY.\x9B"},
        {"HELLO   LST", 0x62,
         "10 PRINT \"HELLO FROM KOLVE\"\x9B"
         "20 GOTO 10\x9B"},
        {"SCORES  DAT", 0x42, scores},
        {"OLDNOTESTXT", 0x80, "NOTES NOBODY NEEDS ANY MORE.\x9B"},
    };
}

// Clears the sector's bit, counted from the top of each byte: sector 10 is bit 20h of the second
// map byte, at vtoc + 11.
void markUsed(Bytes& out, std::size_t vtoc, long sector) {
    out[vtoc + 10 + sector / 8] &= static_cast<std::uint8_t>(~(0x80 >> (sector % 8)));
}

void putDos2Disk(Bytes& out, std::size_t data, std::string_view title) {
    const auto at = [data](long sector) { return data + (sector - 1) * ShortSector; };
    const std::size_t vtoc = at(VtocSector);
    // The bitmap starts out zeroed, meaning all used, and this sets the free sectors. Of the 720
    // numbers 0 to 719, sector 0, the three boot sectors and the nine from 360 to 368 stay clear,
    // leaving the 707 that `free` starts from.
    for (long sector = 0; sector <= LastDos2Sector; ++sector) {
        const bool system = sector <= ShortBootSectors || (sector >= VtocSector && sector <= 368);
        if (!system) out[vtoc + 10 + sector / 8] |= static_cast<std::uint8_t>(0x80 >> (sector % 8));
    }
    long next = 4;
    unsigned free = 707;
    const std::vector<DemoFile> files = demoFiles(title);
    for (std::size_t number = 0; number < files.size(); ++number) {
        const DemoFile& file = files[number];
        const long first = next;
        const long count =
            static_cast<long>((file.text.size() + Dos2DataBytes - 1) / Dos2DataBytes);
        for (long i = 0; i < count; ++i, ++next) {
            const std::size_t sector = at(next);
            const std::string_view part =
                std::string_view(file.text).substr(i * Dos2DataBytes, Dos2DataBytes);
            putText(out, sector, part, Dos2DataBytes);
            const long link = i + 1 < count ? next + 1 : 0;
            // The file number takes the upper six bits and the link's bits 8 and 9 the lower two:
            // file 2 going on to sector 9 stores 08h, 09h.
            out[sector + 125] = static_cast<std::uint8_t>((number << 2) | (link >> 8));
            out[sector + 126] = static_cast<std::uint8_t>(link & 0xFF);
            out[sector + 127] = static_cast<std::uint8_t>(part.size());
            // A deleted file keeps its text, chain and entry, but its sectors stay free in the
            // bitmap. The bit and the count change together so that they agree.
            if (file.flags != 0x80) {
                markUsed(out, vtoc, next);
                --free;
            }
        }
        const std::size_t entry = at(DirectorySector) + number * 16;
        out[entry] = file.flags;
        putWord(out, entry + 1, static_cast<unsigned>(count));
        putWord(out, entry + 3, static_cast<unsigned>(first));
        putText(out, entry + 5, file.name, 11);
    }
    out[vtoc] = 2;
    putWord(out, vtoc + 1, 707);
    putWord(out, vtoc + 3, free);
}

}  // namespace

// Must match what makeImage writes, since it sizes that buffer. A single-density PRO is 16 + 720 *
// 12 + 92,160 = 100,816 bytes.
std::size_t imageSize(ImageKind kind) {
    const Layout layout = layoutOf(kind);
    const bool header = layout.atrHeader || layout.proHeader;
    const std::size_t status = layout.proHeader ? ProStatusBytes * layout.sectors : 0;
    return (header ? AtrHeaderSize : 0) + status + static_cast<std::size_t>(dataBytesOf(layout));
}

Bytes makeImage(ImageKind kind, std::string_view title) {
    const Layout layout = layoutOf(kind);
    Bytes out(imageSize(kind), 0);
    std::size_t at = 0;
    if (layout.atrHeader) {
        const unsigned long paragraphs = static_cast<unsigned long>(dataBytesOf(layout)) / 16;
        out[0] = AtrSignature0;
        out[1] = AtrSignature1;
        putWord(out, 2, paragraphs & 0xFFFF);
        putWord(out, 4, static_cast<unsigned>(layout.sectorSize));
        putWord(out, 6, (paragraphs >> 16) & 0xFFFF);
        at = AtrHeaderSize;
    } else if (layout.proHeader) {
        // The count of records, big-endian, "P2", and the sector count.
        out[0] = static_cast<std::uint8_t>(layout.sectors >> 8);
        out[1] = static_cast<std::uint8_t>(layout.sectors & 0xFF);
        out[2] = 'P';
        out[3] = '2';
        // Low byte first, unlike the count at the start: 720 is 02h D0h there and D0h 02h here.
        putWord(out, 6, static_cast<unsigned>(layout.sectors));
        at = AtrHeaderSize;
    }
    // Returns before the loop below, whose fill would overwrite the bitmap, the directory and the
    // file chains.
    if (kind == ImageKind::AtrDos2) {
        putBootSector(out, at, title);
        putDos2Disk(out, at, title);
        return out;
    }
    for (long sector = 1; sector <= layout.sectors; ++sector) {
        const int size = sectorBytes(layout, sector);
        if (layout.proHeader) {
            for (std::size_t i = 0; i < sizeof ProGoodStatus; ++i) out[at + i] = ProGoodStatus[i];
            at += ProStatusBytes;
        }
        if (sector == 1) {
            putBootSector(out, at, title);
        } else {
            // The fill goes first and the text over it. The title is cut at 24 characters so that
            // it ends where the label begins.
            for (int i = 0; i < size; ++i) out[at + i] = static_cast<std::uint8_t>(sector & 0xFF);
            char label[40];
            std::snprintf(label, sizeof label, " SECTOR %04ld ", sector);
            putText(out, at, title, 24);
            putText(out, at + 24, label, static_cast<std::size_t>(size) - 24);
        }
        at += static_cast<std::size_t>(size);
    }
    return out;
}

// The length test comes first, so a short buffer is not read at all and the default header, with
// `valid` false, goes back.
AtrHeader readAtrHeader(const std::uint8_t* bytes, std::size_t count) {
    AtrHeader header;
    if (count < AtrHeaderSize || bytes[0] != AtrSignature0 || bytes[1] != AtrSignature1)
        return header;
    header.valid = true;
    const auto word = [bytes](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    header.paragraphs = word(2) + (static_cast<long>(word(6)) << 16);
    header.sectorSize = word(4);
    header.dataBytes = header.paragraphs * 16;
    if (header.sectorSize == ShortSector) {
        header.sectorCount = header.dataBytes / ShortSector;
    } else if (header.sectorSize == LongSector) {
        // Most double-density images keep three short boot sectors; some
        // store them at full length.
        const long shortBoot = ShortBootSectors * ShortSector;
        // 183,936 bytes leave a remainder of 128, so the 384 bytes that three short boot sectors
        // lack are added: 184,320 / 256 = 720. An image that stores them at full length divides
        // evenly and also gives 720.
        header.sectorCount = header.dataBytes % LongSector == 0
                                 ? header.dataBytes / LongSector
                                 : (header.dataBytes + shortBoot) / LongSector;
    } else if (header.sectorSize > 0) {
        // A sector size of zero skips this division and leaves the count at zero.
        header.sectorCount = header.dataBytes / header.sectorSize;
    }
    if (header.sectorSize == ShortSector && header.sectorCount == SingleSectors)
        header.density = "single density";
    else if (header.sectorSize == ShortSector && header.sectorCount == EnhancedSectors)
        header.density = "enhanced density";
    else if (header.sectorSize == LongSector && header.sectorCount == SingleSectors)
        header.density = "double density";
    else
        header.density = "non-standard layout";
    return header;
}

}  // namespace demo
