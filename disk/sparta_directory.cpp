// SpartaDOS disks: the volume, and every directory of the tree through the
// sector maps.
#include <algorithm>
#include <set>

#include "disk/disk_text.h"
#include "disk/file_system.h"

namespace {

constexpr std::uint8_t SpartaMark = 0x80;  // byte 7 of the boot sector
constexpr int DirectoryEntryBytes = 23;
// A directory holds at most 1,423 entries besides its own.
constexpr std::size_t LongestDirectory = 1424 * DirectoryEntryBytes;
constexpr int DeepestDirectory = 8;
constexpr std::size_t MostEntries = 8192;  // for the whole tree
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

struct SpartaReader {
    SpartaReader(ByteSource& source, const SectorLayout& layout, DiskDirectory& out)
        : source(source), layout(layout), out(out) {}

    ByteSource& source;
    const SectorLayout& layout;
    DiskDirectory& out;
    std::set<long> directoriesSeen;  // first sector maps, against a loop in the tree
    std::size_t entries = 0;
    std::size_t directoryBytes = 0;
    // Kept from one file to the next: a tree of thousands of folders reads
    // them all into the same buffers.
    std::vector<long> mapsSeen;  // a handful: a directory's bytes are bounded
    std::vector<std::uint8_t> mapSector, dataSector, data;

    bool inside(long sector) const { return sector >= 1 && sector <= layout.sectorCount; }

    // At least `wanted` bytes of the file whose first sector map is `map`
    // (fewer when it is shorter); false, with the reason in `fault`.
    bool readFile(long map, std::size_t wanted, std::string& fault) {
        mapsSeen.clear();
        data.clear();
        while (map != 0 && data.size() < wanted) {
            if (!inside(map)) {
                fault = formatLine("its sector map at sector %ld lies outside the disk", map);
                return false;
            }
            if (std::find(mapsSeen.begin(), mapsSeen.end(), map) != mapsSeen.end()) {
                fault = formatLine("its sector maps loop at sector %ld", map);
                return false;
            }
            mapsSeen.push_back(map);
            if (!readSector(source, layout, map, mapSector)) {
                fault = formatLine("its sector map at sector %ld cannot be read", map);
                return false;
            }
            for (std::size_t at = 4; at + 1 < mapSector.size() && data.size() < wanted; at += 2) {
                const long sector = word(&mapSector[at]);
                if (sector == 0) return true;
                if (!inside(sector) || !readSector(source, layout, sector, dataSector)) {
                    fault = formatLine("its data sector %ld lies outside the image", sector);
                    return false;
                }
                data.insert(data.end(), dataSector.begin(), dataSector.end());
            }
            map = word(mapSector.data());
        }
        return true;
    }

    // The folder `name` of the folder `parent` ("" and "" for the root). Its
    // own path is made only once it is read: a damaged tree may stop at
    // thousands of folders, each with one line.
    void readDirectory(long map, std::string_view parent, std::string_view name, int depth) {
        const auto stop = [&](std::string_view why) {
            std::string& line = out.tail.emplace_back();
            line.reserve(14 + parent.size() + name.size() + why.size());
            line.append("Directory ").append(parent).append(name).append("\\: ").append(why);
        };
        if (depth > DeepestDirectory) return stop("nested too deep, not read");
        if (!directoriesSeen.insert(map).second) return stop("it loops back to a directory above");
        std::string fault;
        if (!readFile(map, DirectoryEntryBytes, fault)) return stop(fault);
        if (data.size() < DirectoryEntryBytes) return stop("it is empty");
        const std::size_t length = data[3] | (data[4] << 8) | (data[5] << 16);
        if (length < DirectoryEntryBytes || length > LongestDirectory)
            return stop(formatLine("its length of %zu bytes cannot be", length));
        directoryBytes += length;
        if (directoryBytes > MostDirectoryBytes) return stop("too many folders, not read");
        if (!readFile(map, length, fault)) return stop(fault);
        if (data.size() < length)
            return stop(formatLine("it holds %zu of its %zu bytes", data.size(), length));
        std::string path;
        path.reserve(parent.size() + name.size() + 1);
        path.append(parent).append(name).append("\\");
        DirectorySection section{path, {}};
        std::vector<std::pair<long, std::string>> subdirectories;
        for (std::size_t at = DirectoryEntryBytes; at + DirectoryEntryBytes <= length;
             at += DirectoryEntryBytes) {
            const std::uint8_t* e = &data[at];
            if (e[0] == 0) break;  // the end of the directory
            if (++entries > MostEntries) {
                stop("too many entries, the rest not read");
                break;
            }
            const bool deleted = (e[0] & StatusDeleted) != 0;
            if (deleted == ((e[0] & StatusInUse) != 0)) {
                stop(formatLine("entry %zu has status %02Xh, both or neither in use and deleted",
                                at / DirectoryEntryBytes, e[0]));
                break;
            }
            const std::string entryName = trimmedRight(atariText(e + 6, 8));
            const std::string extension = trimmedRight(atariText(e + 14, 3));
            const bool folder = (e[0] & StatusSubdirectory) != 0;
            const char flag = deleted ? '-' : (e[0] & StatusProtected) ? '*' : ' ';
            const unsigned long size = e[3] | (e[4] << 8) | (e[5] << 16);
            section.entries.add(flag, entryName, extension,
                                folder ? "<DIR>" : std::to_string(size));
            if (folder && !deleted) subdirectories.emplace_back(word(e + 1), entryName);
        }
        out.sections.push_back(std::move(section));
        for (const auto& [first, folderName] : subdirectories)
            readDirectory(first, path, folderName, depth + 1);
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
    SpartaReader reader(source, layout, out);
    reader.readDirectory(word(&boot[9]), "", "", 0);
    out.tail.push_back(countsSound ? formatLine("%u free sectors", free)
                                   : std::string("Free sectors unknown"));
}

}  // namespace

const FileSystem SpartaDos = {"SpartaDOS", probeSparta, readSparta};
