// SpartaDOS disks: the volume, and every directory of the tree through the
// sector maps.
#include <algorithm>

#include "disk/disk_text.h"
#include "disk/file_system.h"
#include "disk/folder_tree.h"

namespace {

constexpr std::uint8_t SpartaMark = 0x80;  // byte 7 of the boot sector
constexpr int DirectoryEntryBytes = 23;
// A directory holds at most 1,423 entries besides its own.
constexpr std::size_t LongestDirectory = 1424 * DirectoryEntryBytes;
// Bytes of directories read for the whole tree, room for the most entries
// and a sector map's slack: the screen opens at once even on a hard-disk
// image whose folders share their sectors.
constexpr std::size_t MostDirectoryBytes = 256 * 1024;

constexpr std::uint8_t StatusProtected = 0x01;
constexpr std::uint8_t StatusInUse = 0x08;
constexpr std::uint8_t StatusDeleted = 0x10;
constexpr std::uint8_t StatusSubdirectory = 0x20;

unsigned word(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8);
}

// A directory is a file like any other: its sectors are listed in a chain
// of sector maps, and its first entry says how long it is.
class SpartaReader final : public FolderReader {
  public:
    SpartaReader(ByteSource& source, const SectorLayout& layout)
        : source_(source), layout_(layout) {}

    bool readFolder(FolderTree& tree, long map, std::string_view path, DirectorySection& section,
                    std::vector<Subfolder>& subfolders) override {
        const auto fails = [&](std::string_view why) {
            tree.stop(path, why);
            return false;
        };
        std::string fault;
        if (!readFile(map, DirectoryEntryBytes, fault)) return fails(fault);
        if (data_.size() < DirectoryEntryBytes) return fails("it is empty");
        const std::size_t length = data_[3] | (data_[4] << 8) | (data_[5] << 16);
        if (length < DirectoryEntryBytes || length > LongestDirectory)
            return fails(formatLine("its length of %zu bytes cannot be", length));
        directoryBytes_ += length;
        if (directoryBytes_ > MostDirectoryBytes) {
            tree.stopTree(path, "too many folders, not read");
            return false;
        }
        if (!readFile(map, length, fault)) return fails(fault);
        if (data_.size() < length)
            return fails(formatLine("it holds %zu of its %zu bytes", data_.size(), length));
        for (std::size_t at = DirectoryEntryBytes; at + DirectoryEntryBytes <= length;
             at += DirectoryEntryBytes) {
            const std::uint8_t* e = &data_[at];
            if (e[0] == 0) break;  // the end of the directory
            if (!tree.takeEntry(path)) break;
            const bool deleted = (e[0] & StatusDeleted) != 0;
            if (deleted == ((e[0] & StatusInUse) != 0)) {
                tree.stop(
                    path,
                    formatLine("entry %zu has status %02Xh, both or neither in use and deleted",
                               at / DirectoryEntryBytes, e[0]));
                break;
            }
            const std::string name = trimmedRight(atariText(e + 6, 8));
            const std::string extension = trimmedRight(atariText(e + 14, 3));
            const bool folder = (e[0] & StatusSubdirectory) != 0;
            const char flag = deleted ? '-' : (e[0] & StatusProtected) ? '*' : ' ';
            const unsigned long size = e[3] | (e[4] << 8) | (e[5] << 16);
            section.entries.add(flag, name, extension, folder ? "<DIR>" : std::to_string(size));
            if (folder && !deleted) subfolders.push_back({static_cast<long>(word(e + 1)), name});
        }
        return true;
    }

  private:
    ByteSource& source_;
    const SectorLayout& layout_;
    std::size_t directoryBytes_ = 0;
    // Kept from one folder to the next: a tree of thousands of folders reads
    // them all into the same buffers.
    std::vector<long> mapsSeen_;  // a handful: a directory's bytes are bounded
    std::vector<std::uint8_t> mapSector_, dataSector_, data_;

    bool inside(long sector) const { return sector >= 1 && sector <= layout_.sectorCount; }

    // At least `wanted` bytes of the file whose first sector map is `map`
    // (fewer when it is shorter); false, with the reason in `fault`.
    bool readFile(long map, std::size_t wanted, std::string& fault) {
        mapsSeen_.clear();
        data_.clear();
        while (map != 0 && data_.size() < wanted) {
            if (!inside(map)) {
                fault = formatLine("its sector map at sector %ld lies outside the disk", map);
                return false;
            }
            if (std::find(mapsSeen_.begin(), mapsSeen_.end(), map) != mapsSeen_.end()) {
                fault = formatLine("its sector maps loop at sector %ld", map);
                return false;
            }
            mapsSeen_.push_back(map);
            if (!readSector(source_, layout_, map, mapSector_)) {
                fault = formatLine("its sector map at sector %ld cannot be read", map);
                return false;
            }
            for (std::size_t at = 4; at + 1 < mapSector_.size() && data_.size() < wanted; at += 2) {
                const long sector = word(&mapSector_[at]);
                if (sector == 0) return true;
                if (!inside(sector) || !readSector(source_, layout_, sector, dataSector_)) {
                    fault = formatLine("its data sector %ld lies outside the image", sector);
                    return false;
                }
                data_.insert(data_.end(), dataSector_.begin(), dataSector_.end());
            }
            map = word(mapSector_.data());
        }
        return true;
    }
};

int spartaSectorSize(std::uint8_t code) {
    if (code == 0x80) return 128;
    if (code == 0x00) return 256;
    if (code == 0x01) return 512;
    return 0;
}

bool probeSparta(ByteSource& source, const SectorLayout& layout) {
    std::vector<std::uint8_t> boot;
    return readSector(source, layout, 1, boot) && boot[7] == SpartaMark;
}

void readSparta(ByteSource& source, const SectorLayout& layout, DiskDirectory& out) {
    std::vector<std::uint8_t> boot;
    readSector(source, layout, 1, boot);
    const unsigned total = word(&boot[11]);
    const unsigned free = word(&boot[13]);
    const std::string volume = trimmedRight(atariText(&boot[22], 8));
    out.head.push_back(formatLine("SpartaDOS disk (version %X.%X), volume \"%s\": %u sectors",
                                  boot[32] >> 4, boot[32] & 0x0F, volume.c_str(), total));
    const int size = spartaSectorSize(boot[31]);
    if (size != layout.sectorSize) {
        out.head.push_back(
            formatLine("Boot sector says sectors of %d bytes, the image holds %d: "
                       "the directory is not read",
                       size, layout.sectorSize));
        return;
    }
    const bool countsSound =
        total <= static_cast<unsigned long>(layout.sectorCount) && free <= total;
    if (!countsSound)
        out.head.push_back(
            formatLine("Boot sector counts %u free of %u sectors on a disk of %ld: "
                       "not sound",
                       free, total, layout.sectorCount));
    SpartaReader reader(source, layout);
    FolderTree(out).walk(reader, word(&boot[9]));
    out.tail.push_back(countsSound ? formatLine("%u free sectors", free)
                                   : std::string("Free sectors unknown"));
}

}  // namespace

const FileSystem SpartaDos = {"SpartaDOS", probeSparta, readSparta};
