// The disk's directory: Atari DOS 2.0S, 2.5 and MyDOS disks, the choice of
// reader, the entry cells and the lines of the report.

#include <cstring>

#include "browser/disk_image.h"
#include "browser/disk_text.h"

namespace {

// Turns a disk image's directory into report text. readDiskDirectory tries the readers in turn
// until one accepts the disk, and each fills the same DiskDirectory: head lines, sections of
// fixed-width entry cells, tail lines. For the DOS 2 family the VTOC is judged first, then the
// entries are read in order until an unused slot, an impossible entry or an unreadable sector
// stops them. diskReportLines finally joins the image's facts and the directory into lines, with
// the entries set in columns.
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

// Low byte first: C3 02 gives 02C3h, which is 707. The caller must make sure that at + 1 lies
// inside the sector.
unsigned word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

// The VTOC code alone does not tell these kinds apart, as all three named here write 2; sector
// size, sector count and usable total must match as well. A 720 x 128 disk with code 2 but a total
// other than 707 gets the general name.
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
    // The sector count is positive here, because sector 360 has already been read from this
    // layout, so the cast cannot turn a negative number into a huge one.
    if (total > static_cast<unsigned long>(layout.sectorCount)) {
        out.head.push_back(formatLine("VTOC counts %u usable sectors on a disk of %ld: not sound",
                                      total, layout.sectorCount));
        return -1;
    }
    // This name is given only to a disk of 1040 sectors, so sector 1024 exists and the limit below
    // is 1040 - 720 = 320.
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
    // Tested after the second count is added: on a DOS 2.5 disk 700 + 303 = 1003 passes against
    // 1010 usable sectors, while 707 + 320 = 1027 does not.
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
    // The 16 bytes are the flags, the size and the first sector (two bytes each, low byte first),
    // eight characters of name and three of extension.
    const std::uint8_t flags = e[0];
    const unsigned size = e[1] | (e[2] << 8);
    const long first = e[3] | (e[4] << 8);
    const std::string name = trimmedRight(atariText(e + 5, 8));
    const std::string extension = trimmedRight(atariText(e + 13, 3));
    const std::string shown = extension.empty() ? name : name + "." + extension;
    // A deleted entry skips this check and the next: stale numbers in it do not end the directory,
    // and it is still listed, marked '-'.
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
    // Deleted wins over locked, so an entry with both flags shows '-' and not '*'.
    const char flag = (flags & FlagDeleted) ? '-' : (flags & FlagLocked) ? '*' : ' ';
    // Padded to three digits at least: 7 becomes 007, while 1023 keeps its four digits.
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
        // Eight entries of 16 bytes fill 128 bytes; in a longer sector the bytes after those are
        // not looked at. Eight sectors make 64 entries at most.
        for (int slot = 0; slot < EntriesPerSector; ++slot) {
            const std::uint8_t* entry = sector.data() + slot * EntryBytes;
            if (entry[0] == 0) return true;  // never used: the end of the directory
            // An impossible entry still counts as a finished read: its reason is already in the
            // tail, and the entries before it stay in the section.
            if (!readEntry(entry, layout, section, out)) return true;
        }
    }
    return true;
}

}  // namespace

std::string atariText(const std::uint8_t* bytes, std::size_t count) {
    // One character for each byte, so the fixed fields keep their width; a code outside printable
    // ASCII stays '?'.
    std::string text(count, '?');
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F) text[i] = static_cast<char>(bytes[i]);
    return text;
}

// The cell in place: a tree of thousands of entries makes each without a
// string of its own.
void EntryCells::add(char flag, std::string_view name, std::string_view extension,
                     std::string_view size) {
    char cell[EntryWidth];
    std::memset(cell, ' ', sizeof cell);
    cell[0] = flag;
    // The flag takes cell 0, the name 1 to 8 and the extension 10 to 12; cell 9 is left blank
    // between them. Longer text is cut so that it cannot run into the next field.
    name.substr(0, 8).copy(cell + 1, 8);
    extension.substr(0, 3).copy(cell + 10, 3);
    size = size.substr(0, EntryWidth - 15);  // columns 15 to 23, the last blank
    // Right-aligned with the last cell left blank. After the cut above the size starts at cell 14
    // or later, so cell 13 still parts it from the extension.
    size.copy(cell + EntryWidth - 1 - size.size(), size.size());
    text_.append(cell, sizeof cell);
}

bool readDos2Directory(ByteSource& source, const SectorLayout& layout, DiskDirectory& out) {
    std::vector<std::uint8_t> vtoc;
    if (!readSector(source, layout, VtocSector, vtoc)) return false;
    const unsigned code = vtoc[0];
    const unsigned total = word(vtoc, 1);
    // Both refusals come before anything is written to the result, so the next reader starts with
    // it untouched.
    if (code < 1 || code > HighestVtocCode || total == 0) return false;
    const long free = readVtoc(source, layout, vtoc, dosName(layout, code, total), out);
    DirectorySection section;
    // A directory read to its end is kept even when empty, and the report then says "(no files)";
    // one cut off by an unreadable sector is kept only if it gave an entry.
    if (readDos2Entries(source, layout, section, out) || !section.entries.empty())
        out.sections.push_back(std::move(section));
    out.tail.push_back(free < 0 ? std::string("Free sectors unknown")
                                : formatLine("%ld free sectors", free));
    return true;
}

DiskDirectory readDiskDirectory(ByteSource& source, const SectorLayout& layout) {
    DiskDirectory directory;
    if (!layout.readable) return directory;
    // The order matters: the first reader that accepts the disk ends the search, and the boot
    // sector is the last resort.
    if (readSpartaDirectory(source, layout, directory)) return directory;
    if (readDos2Directory(source, layout, directory)) return directory;
    readBootSector(source, layout, directory);
    return directory;
}

// Both arguments are taken by value because their strings are moved into the result. The column
// count must be at least 1, as the row count is divided by it.
std::vector<std::string> diskReportLines(DiskFacts facts, DiskDirectory directory, int columns) {
    std::vector<std::string> lines = std::move(facts.lines);
    if (!directory.head.empty()) lines.emplace_back();
    const auto moveIn = [&lines](std::vector<std::string>& more) {
        lines.insert(lines.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    };
    moveIn(directory.head);
    for (DirectorySection& section : directory.sections) {
        if (!section.title.empty()) lines.push_back(std::move(section.title));
        const std::size_t count = section.entries.size();
        // Rounded up: 10 entries in 3 columns need (10 + 2) / 3 = 4 rows.
        const std::size_t rows = (count + columns - 1) / columns;
        for (std::size_t row = 0; row < rows; ++row) {
            std::string line;
            line.reserve(static_cast<std::size_t>(columns) * (EntryWidth + 1));
            // Entries run down the columns, so neighbours in a row lie `rows` apart: with 10
            // entries in 4 rows, row 0 holds entries 0, 4 and 8, and row 3 holds 3 and 7.
            for (std::size_t at = row; at < count; at += rows) {
                if (at != row) line += ' ';
                line += section.entries[at];
            }
            lines.push_back(trimmedRight(std::move(line)));
        }
        if (count == 0) lines.push_back("(no files)");
    }
    moveIn(directory.tail);
    return lines;
}
