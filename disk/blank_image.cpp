// The bytes of a new blank disk: empty, or laid out as the DOS of its
// density lays it out.
#include "disk/blank_image.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr std::uint16_t AtrSignature = 0x0296;
constexpr int AtrHeaderBytes = 16;
constexpr int ShortSectorBytes = 128;  // sectors 1 to 3 of every disk
constexpr int BootSectors = 3;

constexpr int VtocSector = 360;
constexpr int LastDirectorySector = 368;
constexpr int BitmapByte = 10;  // bit 7 of this byte is sector 0
constexpr int TotalSectorsByte = 1;
constexpr int FreeSectorsByte = 3;

// DOS 2.5 enhanced density keeps the sectors above 719 in a second VTOC,
// whose bitmap starts at sector 48 (the first 84 bytes repeat those of
// sector 360) and whose free count stands at bytes 122 and 123.
constexpr int SecondVtocSector = 1024;
constexpr int SecondBitmapFirstSector = 48;
constexpr int SecondFreeSectorsByte = 122;
constexpr int FirstVtocLimit = 720;  // sector 360's bitmap ends at sector 719

struct DosLayout {
    DiskKind kind;
    std::string_view dos;  // whose layout it is
    std::uint8_t dosCode;  // byte 0 of the VTOC
    int lastSector;        // the highest sector the bitmap offers
    bool sector720Free;    // DOS 2.0S and 2.5 never use sector 720; MyDOS does
    bool secondVtoc;
};

constexpr DosLayout Layouts[] = {
    {DiskKind::Single, "DOS 2.0S", 2, 719, false, false},
    {DiskKind::Enhanced, "DOS 2.5", 2, 1023, false, true},
    {DiskKind::Double, "MyDOS", 2, 720, true, false},
    {DiskKind::DoubleSided, "MyDOS", 3, 1440, true, false},
};

const DosLayout& layoutOf(DiskKind kind) {
    for (const DosLayout& layout : Layouts)
        if (layout.kind == kind) return layout;
    return Layouts[0];
}

std::size_t dataBytes(DiskGeometry g) {
    if (g.sectorSize == ShortSectorBytes) return static_cast<std::size_t>(g.sectors) * 128;
    return BootSectors * ShortSectorBytes + static_cast<std::size_t>(g.sectors - BootSectors) * 256;
}

std::size_t sectorOffset(DiskGeometry g, int sector) {
    if (g.sectorSize == ShortSectorBytes || sector <= BootSectors)
        return static_cast<std::size_t>(sector - 1) * ShortSectorBytes;
    return BootSectors * ShortSectorBytes +
           static_cast<std::size_t>(sector - 1 - BootSectors) * 256;
}

void putWord(std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void setBit(std::string& bytes, std::size_t at, int sector) {
    bytes[at + static_cast<std::size_t>(sector / 8)] |= static_cast<char>(0x80 >> (sector % 8));
}

bool isFree(const DosLayout& layout, int sector) {
    if (sector <= BootSectors || sector > layout.lastSector) return false;
    if (sector >= VtocSector && sector <= LastDirectorySector) return false;
    return sector != 720 || layout.sector720Free;
}

// The boot record of a formatted disk without DOS: one sector, loaded at
// $0700, whose code prints why the disk does not start and returns with the
// carry set, so that the OS says BOOT ERROR and tries again, as it does for
// a disk formatted by DOS with no DOS.SYS on it. The init address is the
// RTS, harmless should anything call it.
constexpr std::uint8_t BootRecord[] = {
    0x00,  // flags
    0x01,  // one sector to load
    0x00,
    0x07,  // at $0700
    0x25,
    0x07,  // init: the RTS at $0725
    0xA2,
    0x00,  // $0706 LDX #$00      IOCB 0, the screen editor
    0xA9,
    0x09,  // $0708 LDA #$09      put a record
    0x9D,
    0x42,
    0x03,  // $070A STA ICCOM,X
    0xA9,
    0x26,  // $070D LDA #<text
    0x9D,
    0x44,
    0x03,  // $070F STA ICBAL,X
    0xA9,
    0x07,  // $0712 LDA #>text
    0x9D,
    0x45,
    0x03,  // $0714 STA ICBAH,X
    0xA9,
    0x24,  // $0717 LDA #36       its length, the end of line included
    0x9D,
    0x48,
    0x03,  // $0719 STA ICBLL,X
    0xA9,
    0x00,  // $071C LDA #$00
    0x9D,
    0x49,
    0x03,  // $071E STA ICBLH,X
    0x20,
    0x56,
    0xE4,  // $0721 JSR CIOV
    0x38,  // $0724 SEC           the disk did not boot
    0x60,  // $0725 RTS
    // $0726: the text, and the Atari's end of line
    'K',
    'O',
    'L',
    'V',
    'E',
    ' ',
    'B',
    'L',
    'A',
    'N',
    'K',
    ' ',
    'D',
    'I',
    'S',
    'K',
    ':',
    ' ',
    'N',
    'O',
    'T',
    ' ',
    'A',
    ' ',
    'S',
    'Y',
    'S',
    'T',
    'E',
    'M',
    ' ',
    'D',
    'I',
    'S',
    'K',
    0x9B,
};
static_assert(sizeof BootRecord == 0x26 + 36, "the text starts at $0726 and is 36 bytes long");
static_assert(sizeof BootRecord <= ShortSectorBytes, "the record is one boot sector");

// The boot record, and the VTOC (and DOS 2.5's second one) with every
// sector but the boot sectors, the VTOC and the directory free; the
// directory stays zero, which DOS reads as no entry ever used.
void formatForDos(std::string& data, DiskKind kind) {
    const DosLayout& layout = layoutOf(kind);
    const DiskGeometry g = geometryOf(kind);
    const std::size_t vtoc = sectorOffset(g, VtocSector);
    const std::size_t second = layout.secondVtoc ? sectorOffset(g, SecondVtocSector) : 0;
    unsigned total = 0, inFirst = 0, inSecond = 0;
    for (int sector = 0; sector <= layout.lastSector; ++sector) {
        if (!isFree(layout, sector)) continue;
        ++total;
        bool first = !layout.secondVtoc || sector < FirstVtocLimit;
        if (first) {
            setBit(data, vtoc + BitmapByte, sector);
            ++inFirst;
        }
        if (layout.secondVtoc && sector >= SecondBitmapFirstSector) {
            setBit(data, second, sector - SecondBitmapFirstSector);
            if (!first) ++inSecond;
        }
    }
    std::copy(std::begin(BootRecord), std::end(BootRecord), data.begin());
    data[vtoc] = static_cast<char>(layout.dosCode);
    putWord(data, vtoc + TotalSectorsByte, total);
    putWord(data, vtoc + FreeSectorsByte, inFirst);
    if (layout.secondVtoc) putWord(data, second + SecondFreeSectorsByte, inSecond);
}

std::string atrHeader(std::size_t data, int sectorSize) {
    std::string header(AtrHeaderBytes, '\0');
    const std::size_t paragraphs = data / 16;
    putWord(header, 0, AtrSignature);
    putWord(header, 2, static_cast<unsigned>(paragraphs & 0xFFFF));
    putWord(header, 4, static_cast<unsigned>(sectorSize));
    header[6] = static_cast<char>((paragraphs >> 16) & 0xFF);
    return header;
}

}  // namespace

std::string_view formattedFor(DiskKind kind) {
    return layoutOf(kind).dos;
}

DiskGeometry geometryOf(DiskKind kind) {
    switch (kind) {
        case DiskKind::Enhanced:
            return {1040, 128};
        case DiskKind::Double:
            return {720, 256};
        case DiskKind::DoubleSided:
            return {1440, 256};
        case DiskKind::Single:
            break;
    }
    return {720, 128};
}

std::string blankDiskImage(DiskKind kind, bool formatted, bool withHeader) {
    const DiskGeometry g = geometryOf(kind);
    std::string data(dataBytes(g), '\0');
    if (formatted) formatForDos(data, kind);
    return withHeader ? atrHeader(data.size(), g.sectorSize) + data : data;
}
