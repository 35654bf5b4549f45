// Atari DOS 2.0S, 2.5 and MyDOS disks: the VTOC's counts, the directory in
// sectors 361 to 368 and MyDOS's folders, each eight sectors in a row laid
// out as that directory is.

#include "disk/disk_text.h"
#include "disk/file_system.h"
#include "disk/folder_tree.h"

namespace {

constexpr long VtocSector = 360;
constexpr long FirstDirectorySector = 361;
constexpr long DirectorySectors = 8;
constexpr long ExtraVtocSector = 1024;  // DOS 2.5: the sectors above 719
constexpr int EntryBytes = 16;
constexpr int EntriesPerSector = 8;
// DOS 2 writes 2; MyDOS writes 2 plus the number of its VTOC sectors (of
// 128-byte sectors, counted in pairs), growing down from sector 360: 35 for
// a disk of 65,535 sectors.
constexpr unsigned HighestVtocCode = 35;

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

// Where the VTOC lies, by its code.
std::string vtocPlace(unsigned code, int sectorSize) {
    long sectors = 1;
    if (code > 2) sectors = sectorSize == 128 ? (code - 2) * 2L : code - 2L;
    if (sectors == 1) return "VTOC at sector 360";
    return formatLine("VTOC in sectors %ld to 360", VtocSector - sectors + 1);
}

// The free sectors of the VTOC (and of DOS 2.5's second one); -1 when its
// counts cannot be trusted, with the reason in the head.
long readVtoc(ByteSource& source, const SectorLayout& layout, const std::vector<std::uint8_t>& vtoc,
              DiskDirectory& out) {
    const unsigned code = vtoc[0];
    const unsigned total = word(vtoc, 1);
    const std::string name = dosName(layout, code, total);
    long free = word(vtoc, 3);
    out.head.push_back(formatLine("%s: %s, %u usable sectors", name.c_str(),
                                  vtocPlace(code, layout.sectorSize).c_str(), total));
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

class Dos2Reader final : public FolderReader {
  public:
    Dos2Reader(ByteSource& source, const SectorLayout& layout) : source_(source), layout_(layout) {}

    // Whether any entry of the tree is a folder.
    bool foundFolders() const { return foundFolders_; }

    bool readFolder(FolderTree& tree, long first, std::string_view path, DirectorySection& section,
                    std::vector<Subfolder>& subfolders) override {
        if (first + DirectorySectors - 1 > layout_.sectorCount) {
            tree.stop(path, formatLine("its 8 sectors from sector %ld run past the end of the "
                                       "%ld-sector disk",
                                       first, layout_.sectorCount));
            return false;
        }
        // The root's lines name a file alone, as DOS 2 knows no folders.
        const std::string_view where = first == FirstDirectorySector ? "" : path;
        for (long number = first; number < first + DirectorySectors; ++number) {
            if (!readSector(source_, layout_, number, sector_)) {
                tree.fault(
                    formatLine("Directory sector %ld cannot be read from the image", number));
                return !section.entries.empty();
            }
            for (int slot = 0; slot < EntriesPerSector; ++slot) {
                const std::uint8_t* entry = sector_.data() + slot * EntryBytes;
                if (entry[0] == 0) return true;  // never used: the end of the directory
                if (!tree.takeEntry(path) || !readEntry(tree, entry, where, section, subfolders))
                    return true;
            }
        }
        return true;
    }

  private:
    ByteSource& source_;
    const SectorLayout& layout_;
    std::vector<std::uint8_t> sector_;
    bool foundFolders_ = false;

    // One entry; false, with the reason in the tail, when it ends the
    // directory.
    bool readEntry(FolderTree& tree, const std::uint8_t* e, std::string_view where,
                   DirectorySection& section, std::vector<Subfolder>& subfolders) {
        const std::uint8_t flags = e[0];
        const unsigned size = e[1] | (e[2] << 8);
        const long first = e[3] | (e[4] << 8);
        const std::string name = trimmedRight(atariText(e + 5, 8));
        const std::string extension = trimmedRight(atariText(e + 13, 3));
        const std::string shown =
            std::string(where) + (extension.empty() ? name : name + "." + extension);
        const bool deleted = (flags & FlagDeleted) != 0;
        if (!deleted && (first < 1 || first > layout_.sectorCount)) {
            tree.fault(
                formatLine("%s starts at sector %ld of a %ld-sector disk: the directory "
                           "ends here",
                           shown.c_str(), first, layout_.sectorCount));
            return false;
        }
        if (!deleted && size > static_cast<unsigned long>(layout_.sectorCount)) {
            tree.fault(
                formatLine("%s counts %u sectors of a %ld-sector disk: the directory ends here",
                           shown.c_str(), size, layout_.sectorCount));
            return false;
        }
        const bool folder = (flags & FlagSubdirectory) != 0;
        const char flag = deleted ? '-' : (flags & FlagLocked) ? '*' : ' ';
        section.entries.add(flag, name, extension,
                            folder ? std::string("<DIR>") : formatLine("%03u", size));
        if (folder) foundFolders_ = true;
        if (folder && !deleted) subfolders.push_back({first, name});
        return true;
    }
};

bool probeDos2(ByteSource& source, const SectorLayout& layout) {
    std::vector<std::uint8_t> vtoc;
    if (!readSector(source, layout, VtocSector, vtoc)) return false;
    const unsigned code = vtoc[0];
    return code >= 1 && code <= HighestVtocCode && word(vtoc, 1) != 0;
}

void readDos2(ByteSource& source, const SectorLayout& layout, DiskDirectory& out) {
    std::vector<std::uint8_t> vtoc;
    readSector(source, layout, VtocSector, vtoc);
    const long free = readVtoc(source, layout, vtoc, out);
    Dos2Reader reader(source, layout);
    FolderTree(out).walk(reader, FirstDirectorySector);
    // A disk without folders lists its files alone, as DOS 2 shows them.
    if (!reader.foundFolders() && !out.sections.empty()) out.sections.front().title.clear();
    out.tail.push_back(free < 0 ? std::string("Free sectors unknown")
                                : formatLine("%ld free sectors", free));
}

}  // namespace

const FileSystem AtariDos2 = {"Atari DOS 2", probeDos2, readDos2};
