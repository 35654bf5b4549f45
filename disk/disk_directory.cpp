// The disk's directory: the choice of reader, and the lines of the report.

#include "disk/disk_text.h"
#include "disk/file_system.h"

namespace {

// Tried in this order: SpartaDOS marks its boot sector, a DOS 2 disk is
// known by its VTOC, a disk of zeros was never formatted, and any other
// disk shows its boot sector.
constexpr const FileSystem* FileSystems[] = {&SpartaDos, &AtariDos2, &Unformatted, &BootDisk};

}  // namespace

DiskDirectory readDiskDirectory(ByteSource& source, const SectorLayout& layout) {
    DiskDirectory directory;
    if (!layout.readable) return directory;
    for (const FileSystem* fileSystem : FileSystems) {
        if (!fileSystem->probe(source, layout)) continue;
        directory.fileSystem = fileSystem->name;
        fileSystem->read(source, layout, directory);
        break;
    }
    return directory;
}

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
        // Row by row across the columns: however the report is scrolled,
        // the rows in view hold entries one after another.
        const std::size_t count = section.entries.size();
        const auto across = static_cast<std::size_t>(columns);
        for (std::size_t first = 0; first < count; first += across) {
            std::string line;
            line.reserve(across * (EntryWidth + 1));
            for (std::size_t at = first; at < count && at < first + across; ++at) {
                if (at != first) line += ' ';
                line += section.entries[at];
            }
            lines.push_back(trimmedRight(std::move(line)));
        }
        if (count == 0) lines.push_back("(no files)");
    }
    moveIn(directory.tail);
    return lines;
}
