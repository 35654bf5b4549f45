// Atari DOS 2.0S, 2.5 and MyDOS disks: the VTOC's counts and the
// directory in sectors 361 to 368.

#include "disk/disk_text.h"
#include "disk/file_system.h"

namespace {

constexpr long VtocSector = 360;
constexpr long FirstDirectorySector = 361;
constexpr long LastDirectorySector = 368;
constexpr long ExtraVtocSector = 1024;  // DOS 2.5: the sectors above 719
constexpr int EntryBytes = 16;
constexpr int EntriesPerSector = 8;
// The highest VTOC code a DOS 2 kind writes (MyDOS counts its VTOC sectors).
constexpr int HighestVtocCode = 16;

constexpr std::uint8_t FlagSubdirectory = 0x10;
constexpr std::uint8_t FlagLocked = 0x20;
constexpr std::uint8_t FlagDeleted = 0x80;

unsigned word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

std::string dosName(const SectorLayout& layout, unsigned code, unsigned total) {
    if (code == 2 && layout.sectorSize == 128 && layout.sectorCount == 720 && total == 707)
        return "Atari DOS 2.0S";
    if (code == 2 && layout.sectorSize == 128 && layout.sectorCount == 1040 && total == 1010)
        return "Atari DOS 2.5";
    if (code == 2 && layout.sectorSize == 256 && layout.sectorCount == 720 && total == 707)
        return "Atari DOS 2.0D";
    return formatLine("MyDOS or another DOS 2 kind (VTOC code %u)", code);
}

// The free sectors of the VTOC (and of DOS 2.5's second one); -1 when its
// counts cannot be trusted, with the reason in the head.
long readVtoc(ByteSource& source, const SectorLayout& layout, const std::vector<std::uint8_t>& vtoc,
              const std::string& name, DiskDirectory& out) {
    const unsigned total = word(vtoc, 1);
    long free = word(vtoc, 3);
    out.head.push_back(
        formatLine("%s: VTOC at sector 360, %u usable sectors", name.c_str(), total));
    if (total > static_cast<unsigned long>(layout.sectorCount)) {
        out.head.push_back(formatLine("VTOC counts %u usable sectors on a disk of %ld: not sound",
                                      total, layout.sectorCount));
        return -1;
    }
    if (name == "Atari DOS 2.5") {
        std::vector<std::uint8_t> extra;
        if (!readSector(source, layout, ExtraVtocSector, extra)) {
            out.head.push_back("The second VTOC (sector 1024) cannot be read");
            return -1;
        }
        const unsigned above = word(extra, 122);
        if (above > static_cast<unsigned long>(layout.sectorCount - 720)) {
            out.head.push_back(
                formatLine("The second VTOC counts %u free sectors above 719: not sound", above));
            return -1;
        }
        free += above;
    }
    if (free > static_cast<long>(total)) {
        out.head.push_back(formatLine(
            "VTOC counts %ld free of %u usable sectors: it contradicts itself", free, total));
        return -1;
    }
    return free;
}

// One entry; false, with the reason in the tail, when it ends the directory.
bool readEntry(const std::uint8_t* e, const SectorLayout& layout, DirectorySection& section,
               DiskDirectory& out) {
    const std::uint8_t flags = e[0];
    const unsigned size = e[1] | (e[2] << 8);
    const long first = e[3] | (e[4] << 8);
    const std::string name = trimmedRight(atariText(e + 5, 8));
    const std::string extension = trimmedRight(atariText(e + 13, 3));
    const std::string shown = extension.empty() ? name : name + "." + extension;
    if ((flags & FlagDeleted) == 0 && (first < 1 || first > layout.sectorCount)) {
        out.tail.push_back(
            formatLine("%s starts at sector %ld of a %ld-sector disk: the directory "
                       "ends here",
                       shown.c_str(), first, layout.sectorCount));
        return false;
    }
    if ((flags & FlagDeleted) == 0 && size > static_cast<unsigned long>(layout.sectorCount)) {
        out.tail.push_back(
            formatLine("%s counts %u sectors of a %ld-sector disk: the directory ends here",
                       shown.c_str(), size, layout.sectorCount));
        return false;
    }
    const char flag = (flags & FlagDeleted) ? '-' : (flags & FlagLocked) ? '*' : ' ';
    const std::string sizeText =
        (flags & FlagSubdirectory) ? std::string("<DIR>") : formatLine("%03u", size);
    section.entries.add(flag, name, extension, sizeText);
    return true;
}

// False when a sector could not be read.
bool readDos2Entries(ByteSource& source, const SectorLayout& layout, DirectorySection& section,
                     DiskDirectory& out) {
    std::vector<std::uint8_t> sector;
    for (long number = FirstDirectorySector; number <= LastDirectorySector; ++number) {
        if (!readSector(source, layout, number, sector)) {
            out.tail.push_back(
                formatLine("Directory sector %ld cannot be read from the image", number));
            return false;
        }
        for (int slot = 0; slot < EntriesPerSector; ++slot) {
            const std::uint8_t* entry = sector.data() + slot * EntryBytes;
            if (entry[0] == 0) return true;  // never used: the end of the directory
            if (!readEntry(entry, layout, section, out)) return true;
        }
    }
    return true;
}

bool probeDos2(ByteSource& source, const SectorLayout& layout) {
    std::vector<std::uint8_t> vtoc;
    if (!readSector(source, layout, VtocSector, vtoc)) return false;
    const unsigned code = vtoc[0];
    return code >= 1 && code <= HighestVtocCode && word(vtoc, 1) != 0;
}

void readDos2(ByteSource& source, const SectorLayout& layout, DiskDirectory& out) {
    std::vector<std::uint8_t> vtoc;
    readSector(source, layout, VtocSector, vtoc);
    const unsigned code = vtoc[0];
    const unsigned total = word(vtoc, 1);
    const long free = readVtoc(source, layout, vtoc, dosName(layout, code, total), out);
    DirectorySection section;
    if (readDos2Entries(source, layout, section, out) || !section.entries.empty())
        out.sections.push_back(std::move(section));
    out.tail.push_back(free < 0 ? std::string("Free sectors unknown")
                                : formatLine("%ld free sectors", free));
}

}  // namespace

const FileSystem AtariDos2 = {"Atari DOS 2", probeDos2, readDos2};
