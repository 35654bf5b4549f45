#include "demo/disk_images.h"

#include <cstdio>

namespace demo {

namespace {

constexpr int ShortSector = 128;
constexpr int LongSector = 256;
constexpr std::string_view ProSignature = "KOLVE PRO SAMPLE";  // our own, 16 bytes

struct Layout {
    bool atrHeader;
    bool proHeader;
    long sectors;
    int sectorSize;
};

Layout layoutOf(ImageKind kind) {
    switch (kind) {
        case ImageKind::AtrSingle:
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
    return {false, false, 0, ShortSector};
}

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
    const std::uint8_t boot[] = {0x00, 0x01, 0x00, 0x07, 0x07, 0x07, 0x18, 0x60};
    for (std::size_t i = 0; i < sizeof boot; ++i) out[at + i] = boot[i];
    putText(out, at + 16, "KOLVE DEMO DISK: ", ShortSector - 16);
    putText(out, at + 33, title, ShortSector - 33);
}

}  // namespace

std::size_t imageSize(ImageKind kind) {
    const Layout layout = layoutOf(kind);
    const bool header = layout.atrHeader || layout.proHeader;
    return (header ? AtrHeaderSize : 0) + static_cast<std::size_t>(dataBytesOf(layout));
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
        putText(out, 0, ProSignature, AtrHeaderSize);
        at = AtrHeaderSize;
    }
    for (long sector = 1; sector <= layout.sectors; ++sector) {
        const int size = sectorBytes(layout, sector);
        if (sector == 1) {
            putBootSector(out, at, title);
        } else {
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
        header.sectorCount = header.dataBytes % LongSector == 0
                                 ? header.dataBytes / LongSector
                                 : (header.dataBytes + shortBoot) / LongSector;
    } else if (header.sectorSize > 0) {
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
