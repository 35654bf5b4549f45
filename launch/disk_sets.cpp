// KOLVE.SET: a header line, then for each set its name and eight lines,
// one per drive, each ended by CR LF like KOLVE.CFG.
#include "launch/disk_sets.h"

#include "core/launcher_state.h"
#include "platform/dos.h"
#include "platform/dospath/upper_case.h"

namespace {

constexpr std::string_view SetFileName = "KOLVE.SET";
constexpr std::string_view SetFileHeader = "KOLVE Disk Sets";
constexpr std::size_t LineLength = 255;

std::string setFilePath() {
    return std::string(state.homeDirectory.view()).append(SetFileName);
}

bool sameName(std::string_view a, std::string_view b) {
    return dospath::upperAscii(a) == dospath::upperAscii(b);
}

bool fileExists(const std::string& path) {
    SearchRec rec;
    return findFirst(path, AttrArchive, rec) == 0;
}

std::string readLine(TextFile& f) {
    std::string line(textRead(f, LineLength));
    textSkipLine(f);
    return line;
}

void writeLine(TextFile& f, std::string_view line) {
    textWrite(f, line);
    textWriteLineEnd(f);
}

// The whole file, replaced at once; the caller holds the lock.
void writeDiskSets(const std::vector<DiskSet>& sets) {
    TextFile f;
    textCreate(f, setFilePath());
    writeLine(f, SetFileHeader);
    for (const DiskSet& set : sets) {
        writeLine(f, set.name);
        for (const std::string& drive : set.drives) writeLine(f, drive);
    }
    textClose(f);
}

template <typename Change>
void changeDiskSets(Change change) {
    ReplaceLock oneAtATime(setFilePath());
    std::vector<DiskSet> sets = readDiskSets();
    change(sets);
    writeDiskSets(sets);
}

// A path from the file is looked up as it stands: a wildcard in it would
// find some other image.
bool isImagePath(std::string_view path, std::string& directory, std::string& name) {
    std::size_t cut = path.find_last_of("\\:");
    if (cut == std::string_view::npos) return false;
    directory = path.substr(0, cut + 1);
    name = path.substr(cut + 1);
    return isDosFileName(name) && directory.find_first_of("*?") == std::string::npos;
}

void emptySlot(DriveSlot& drive) {
    drive.path.clear();
    drive.label = SlotEmpty;
    drive.status.clear();
}

// One drive of a set; the reason when it stays empty.
std::string loadDrive(DriveSlot& drive, const std::string& line) {
    emptySlot(drive);
    if (line.empty() || sameName(line, SlotEmpty)) return {};
    if (sameName(line, SlotPhysical)) {
        if (state.cableEnabled != 1) return "XF cable off";
        drive.label = SlotPhysical;
        return {};
    }
    std::string directory, name;
    SearchRec rec;
    if (!isImagePath(line, directory, name) || findFirst(line, AttrArchive, rec) != 0)
        return "image gone";
    drive.path =
        dospath::upperAscii(directory);  // kept to its first 100 characters, as a mount does
    drive.label = rec.name;
    return {};
}

}  // namespace

std::vector<DiskSet> readDiskSets() {
    std::vector<DiskSet> sets;
    const std::string path = setFilePath();
    if (!fileExists(path)) return sets;
    TextFile f;
    textOpenRead(f, path);
    if (!textEof(f)) readLine(f);  // the header
    while (!textEof(f)) {
        DiskSet set;
        set.name = readLine(f);
        bool whole = true;
        for (std::string& drive : set.drives) {
            whole = !textEof(f);
            if (!whole) break;
            drive = readLine(f);
        }
        // A set cut short (a hand edit) is dropped rather than half loaded.
        if (whole) sets.push_back(set);
    }
    textClose(f);
    return sets;
}

DiskSet currentDiskSet(std::string_view name) {
    DiskSet set;
    set.name = name;
    for (int slot = 1; slot <= 8; ++slot) {
        const DriveSlot& drive = state.slots[slot];
        std::string& line = set.drives[static_cast<std::size_t>(slot - 1)];
        if (drive.label == SlotEmpty || drive.label == SlotPhysical)
            line = drive.label.view();
        else
            line = std::string(drive.path.view()).append(drive.label.view());
    }
    return set;
}

void saveDiskSet(std::string_view name) {
    const DiskSet set = currentDiskSet(name);
    changeDiskSets([&](std::vector<DiskSet>& sets) {
        for (DiskSet& old : sets) {
            if (sameName(old.name, name)) {
                old = set;
                return;
            }
        }
        sets.push_back(set);
    });
}

void deleteDiskSet(std::string_view name) {
    changeDiskSets([&](std::vector<DiskSet>& sets) {
        std::erase_if(sets, [&](const DiskSet& set) { return sameName(set.name, name); });
    });
}

std::vector<LeftEmpty> loadDiskSet(const DiskSet& set) {
    std::vector<LeftEmpty> left;
    for (int slot = 1; slot <= 8; ++slot) {
        const std::string& line = set.drives[static_cast<std::size_t>(slot - 1)];
        std::string reason = loadDrive(state.slots[slot], line);
        if (!reason.empty()) left.push_back({slot, line, reason});
    }
    return left;
}
