/*
 * Builds Atari disks in memory and turns them into image files. A test starts with blankDisk, lays
 * a DOS 2 or SpartaDOS structure on it, and passes it to atrImage or xfdImage. Each layout writes
 * the boot sector and then walks the file tree, drawing sector numbers from one Allocator so that
 * nested folders do not collide with their neighbours. Only directories and maps are filled in;
 * the files' own sectors hold no content. Writes go through bounds-checked access, so a disk too
 * small for its layout throws.
 */
#include "tests/support/atari_disk.h"

#include <algorithm>

namespace testdisk {

namespace {

constexpr int SpartaEntryBytes = 23;

// The data sectors a layout hands out, from 4 on, past the DOS 2 area.
struct Allocator {
    long next = 4;
    long take() {
        // After 359 comes 369: the allocation table at 360 and the directory in 361 to 368 are
        // never handed out. There is no upper limit here.
        if (next == 360) next = 369;
        return next++;
    }
};

void putSpartaEntry(Bytes& bytes, std::size_t at, std::uint8_t status, unsigned map,
                    unsigned long size, std::string_view name, std::string_view extension) {
    // Grows the buffer by one zeroed entry, so `at` must be its current end; a smaller value would
    // cut entries off. The last 6 of the 23 bytes stay zero.
    bytes.resize(at + SpartaEntryBytes, 0);
    bytes[at] = status;
    bytes[at + 1] = static_cast<std::uint8_t>(map & 0xFF);
    bytes[at + 2] = static_cast<std::uint8_t>(map >> 8);
    // Three bytes, lowest first: a size of 0x012345 is stored as 45 23 01.
    for (int i = 0; i < 3; ++i) bytes[at + 3 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    std::string padded = std::string(name).substr(0, 8);
    padded.resize(8, ' ');
    std::string ext = std::string(extension).substr(0, 3);
    ext.resize(3, ' ');
    for (int i = 0; i < 8; ++i) bytes[at + 6 + i] = static_cast<std::uint8_t>(padded[i]);
    for (int i = 0; i < 3; ++i) bytes[at + 14 + i] = static_cast<std::uint8_t>(ext[i]);
}

// Writes `data` into fresh sectors listed in one sector map at `map`.
void writeMapped(Disk& disk, Allocator& sectors, long map, const Bytes& data) {
    // The map's first four bytes stay zero and the sector numbers follow. A 128-byte map has room
    // for (128 - 4) / 2 = 62 of them; one more makes putWord throw.
    std::size_t slot = 4;
    for (std::size_t at = 0; at < data.size(); at += disk.sectorSize) {
        const long sector = sectors.take();
        for (std::size_t i = 0; i < static_cast<std::size_t>(disk.sectorSize); ++i)
            if (at + i < data.size()) disk.putByte(sector, i, data[at + i]);
        disk.putWord(map, slot, static_cast<unsigned>(sector));
        slot += 2;
    }
}

long layOutFolder(Disk& disk, Allocator& sectors, long parentMap, std::string_view name,
                  const std::vector<SpartaFile>& files, SpartaLayout& layout) {
    // The map is taken before the children and the folder's data after them. A root with one plain
    // file gets map 4, the file's map 5 and its own data from sector 6.
    const long map = sectors.take();
    // Recorded before descending, so a parent always precedes its subfolders in the list.
    layout.folderMaps.push_back(map);
    Bytes data;
    // The first entry describes the folder itself and points to the parent's map, 0 for the root.
    // Its size is filled in below.
    putSpartaEntry(data, 0, 0x28, static_cast<unsigned>(parentMap), 0, name, "");
    for (const SpartaFile& file : files) {
        long fileMap = 0;
        unsigned long size = file.size;
        if ((file.status & 0x20) != 0) {
            fileMap = layOutFolder(disk, sectors, map, file.name, file.files, layout);
            // The folder's own first entry counts too: two files make 3 * 23 = 69 bytes, the same
            // length the recursive call stores in that folder.
            size = (file.files.size() + 1) * SpartaEntryBytes;
        } else {
            fileMap = sectors.take();  // an empty map: the file's data is not read
        }
        putSpartaEntry(data, data.size(), file.status, static_cast<unsigned>(fileMap), size,
                       file.name, file.extension);
    }
    // Known only now that all entries are appended; it goes into the size field, bytes 3 to 5, of
    // the first entry.
    const unsigned long length = data.size();
    for (int i = 0; i < 3; ++i) data[3 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    writeMapped(disk, sectors, map, data);
    return map;
}

}  // namespace

void Disk::putWord(long number, std::size_t at, unsigned value) {
    putByte(number, at, static_cast<std::uint8_t>(value & 0xFF));
    putByte(number, at + 1, static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Disk::putText(long number, std::size_t at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        putByte(number, at + i, static_cast<std::uint8_t>(text[i]));
}

Disk blankDisk(int sectorSize, long sectorCount) {
    Disk disk;
    disk.sectorSize = sectorSize;
    disk.sectorCount = sectorCount;
    for (long number = 1; number <= sectorCount; ++number)
        disk.sectors.emplace_back(number <= 3 ? 128 : sectorSize, 0);
    return disk;
}

Bytes atrImage(const Disk& disk, bool fullBoot, long paragraphs) {
    Bytes data;
    for (std::size_t i = 0; i < disk.sectors.size(); ++i) {
        data.insert(data.end(), disk.sectors[i].begin(), disk.sectors[i].end());
        // Fills each boot sector up to the disk's sector size; with 128-byte sectors this adds
        // nothing.
        if (fullBoot && i < 3) data.resize(data.size() + disk.sectorSize - 128, 0);
    }
    // The size in units of 16 bytes: 720 sectors of 128 bytes are 92160 bytes, or 5760 units. A
    // given `paragraphs` changes only the header, so a test can make it disagree with the data.
    const unsigned long count = paragraphs >= 0 ? static_cast<unsigned long>(paragraphs)
                                                : static_cast<unsigned long>(data.size() / 16);
    Bytes out(16 + data.size(), 0);
    out[0] = 0x96;
    out[1] = 0x02;
    out[2] = static_cast<std::uint8_t>(count & 0xFF);
    out[3] = static_cast<std::uint8_t>((count >> 8) & 0xFF);
    out[4] = static_cast<std::uint8_t>(disk.sectorSize & 0xFF);
    out[5] = static_cast<std::uint8_t>(disk.sectorSize >> 8);
    out[6] = static_cast<std::uint8_t>((count >> 16) & 0xFF);
    std::copy(data.begin(), data.end(), out.begin() + 16);
    return out;
}

Bytes xfdImage(const Disk& disk) {
    Bytes out;
    for (const Bytes& sector : disk.sectors) out.insert(out.end(), sector.begin(), sector.end());
    return out;
}

void putBootSector(Disk& disk, unsigned count, unsigned load, unsigned init) {
    disk.putByte(1, 0, 0);
    disk.putByte(1, 1, static_cast<std::uint8_t>(count));
    disk.putWord(1, 2, load);
    disk.putWord(1, 4, init);
}

long dos2EntrySector(int index) {
    // Eight entries of 16 bytes go in a sector: index 10 lies in sector 362 at offset 32.
    return 361 + index / 8;
}

std::size_t dos2EntryOffset(int index) {
    return static_cast<std::size_t>(index % 8) * 16;
}

namespace {

void putDos2Entries(Disk& disk, Allocator& sectors, long directory,
                    const std::vector<Dos2File>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int index = static_cast<int>(i);
        const Dos2File& file = files[i];
        const long sector = directory + index / 8;
        const std::size_t at = dos2EntryOffset(index);
        const long first = sectors.next;
        disk.putByte(sector, at, file.flags);
        disk.putWord(sector, at + 1, file.sectors);
        disk.putWord(sector, at + 3, static_cast<unsigned>(first));
        // The sectors are only reserved, not written. A folder's count must cover its 8 directory
        // sectors, or its files would be given sectors that its entries occupy.
        for (unsigned s = 0; s < file.sectors; ++s) sectors.take();
        std::string name = file.name, extension = file.extension;
        name.resize(8, ' ');
        extension.resize(3, ' ');
        disk.putText(sector, at + 5, name + extension);
        // Flag 10h set and 80h clear: 10h descends, while a deleted folder with 90h does not.
        if ((file.flags & 0x90) == 0x10) putDos2Entries(disk, sectors, first, file.files);
    }
}

}  // namespace

void layOutDos2(Disk& disk, unsigned code, unsigned total, unsigned free,
                const std::vector<Dos2File>& files, unsigned freeAbove719) {
    putBootSector(disk, 3, 0x0700, 0x1540);
    disk.putByte(360, 0, static_cast<std::uint8_t>(code));
    disk.putWord(360, 1, total);
    disk.putWord(360, 3, free);
    // Smaller disks have no sector 1024, and writing to it would throw.
    if (disk.sectorCount >= 1024) disk.putWord(1024, 122, freeAbove719);
    Allocator sectors;
    putDos2Entries(disk, sectors, dos2EntrySector(0), files);
}

SpartaLayout layOutSparta(Disk& disk, std::string_view volume, unsigned total, unsigned free,
                          const std::vector<SpartaFile>& root) {
    putBootSector(disk, 3, 0x3000, 0x0000);
    disk.putByte(1, 6, 0x4C);  // JMP 3080h: its low byte is the SpartaDOS mark
    disk.putWord(1, 7, 0x3080);
    SpartaLayout layout;
    Allocator sectors;
    layout.rootMap = layOutFolder(disk, sectors, 0, "MAIN", root, layout);
    disk.putWord(1, 9, static_cast<unsigned>(layout.rootMap));
    disk.putWord(1, 11, total);
    disk.putWord(1, 13, free);
    std::string name(volume.substr(0, 8));
    name.resize(8, ' ');
    disk.putText(1, 22, name);
    // 128 and 256 are stored as the low byte of the size, 80h and 00h; any other size is stored as
    // 1.
    disk.putByte(1, 31, disk.sectorSize == 128 ? 0x80 : disk.sectorSize == 256 ? 0x00 : 0x01);
    disk.putByte(1, 32, 0x21);
    return layout;
}

}  // namespace testdisk
