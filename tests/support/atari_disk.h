#pragma once
// Atari disks built byte by byte for the tests: sectors, the DOS 2 and
// SpartaDOS layouts, a boot sector, written out as an ATR or XFD file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testdisk {

using Bytes = std::vector<std::uint8_t>;

struct Disk {
    int sectorSize = 128;
    long sectorCount = 720;
    std::vector<Bytes> sectors;  // sector n at n - 1; 1 to 3 always 128 bytes

    Bytes& sector(long number) { return sectors.at(static_cast<std::size_t>(number - 1)); }
    void putByte(long number, std::size_t at, std::uint8_t value) { sector(number).at(at) = value; }
    void putWord(long number, std::size_t at, unsigned value);
    void putText(long number, std::size_t at, std::string_view text);
};

Disk blankDisk(int sectorSize, long sectorCount);

// The ATR file: header and sectors, the boot sectors at 128 bytes (or at
// full length when `fullBoot`). `paragraphs` replaces the header's size
// when it is not negative.
Bytes atrImage(const Disk& disk, bool fullBoot = false, long paragraphs = -1);
Bytes xfdImage(const Disk& disk);

void putBootSector(Disk& disk, unsigned count, unsigned load, unsigned init);

struct Dos2File {
    std::string name;
    std::string extension;
    unsigned sectors = 1;
    std::uint8_t flags = 0x42;         // in use, made by DOS 2; 10h a MyDOS folder
    std::vector<Dos2File> files = {};  // a folder's entries, in its own 8 sectors
};

// VTOC at 360 (with DOS 2.5's second one at 1024 on an enhanced disk) and
// the directory in 361 to 368; the files' first sectors follow from 4 on,
// a folder's 8 sectors (flag 10h, not deleted) holding its entries as the
// directory does.
void layOutDos2(Disk& disk, unsigned code, unsigned total, unsigned free,
                const std::vector<Dos2File>& files, unsigned freeAbove719 = 0);
// Where entry `index` (from 0) of the directory lies: sector and offset.
long dos2EntrySector(int index);
std::size_t dos2EntryOffset(int index);

struct SpartaFile {
    std::string name;
    std::string extension;
    std::uint8_t status = 0x08;     // in use
    unsigned long size = 0;         // bytes; a folder's own length is computed
    std::vector<SpartaFile> files;  // a folder's entries (status 28h)
};

struct SpartaLayout {
    long rootMap = 0;              // the root directory's sector map
    std::vector<long> folderMaps;  // every directory's map, the root first
};

SpartaLayout layOutSparta(Disk& disk, std::string_view volume, unsigned total, unsigned free,
                          const std::vector<SpartaFile>& root);

}  // namespace testdisk
