// KOLVE.SET: a header line, then for each set its name and eight lines,
// one per drive, each ended by CR LF like KOLVE.CFG (CR or LF alone are
// read as line ends too). It is read and
// rewritten one set at a time, so that its size costs time, never memory.
#include "launch/disk_sets.h"

#include "core/launcher_state.h"
#include "launch/launch.h"
#include "platform/dos/dos.h"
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

bool isLastRun(const DiskSet& set, int index) {
    return index == 0 && set.name == LastRunSetName;
}

std::string cannotRead(const std::string& why) {
    return "KOLVE.SET cannot be read: " + why;
}

std::string cannotWrite(const std::string& why) {
    return "KOLVE.SET cannot be written: " + why;
}

// KOLVE.SET open for reading, and whether its first line is still to come.
struct SetFile {
    TextFile text;
    bool open = false;
    bool atStart = true;
};

// 0, ErrFileNotFound when there is no file (no sets), or why it cannot be
// read: something that is no ordinary file is refused, never waited on.
int openSetFile(SetFile& f, std::string& why) {
    int code = textTryOpenRead(f.text, setFilePath(), why);
    f.open = code == 0;
    return code;
}

void closeSetFile(SetFile& f) {
    std::string ignored;
    if (f.open) textTryClose(f.text, ignored);
    f.open = false;
}

// A hand edit may end its lines with LF alone.
std::string readLine(TextFile& f) {
    return textReadLine(f, LineLength);
}

// The next whole set; false at the end. A file that does not begin with
// the header (a hand edit) begins with a set, which a save keeps. A set cut
// short at the end (a hand edit) is left out rather than half loaded.
bool readSet(SetFile& f, DiskSet& set) {
    while (f.open && !textEof(f.text)) {
        set.name = readLine(f.text);
        const bool header = f.atStart && set.name == SetFileHeader;
        f.atStart = false;
        if (header) continue;
        for (std::string& drive : set.drives) {
            if (textEof(f.text)) return false;
            drive = readLine(f.text);
        }
        return true;
    }
    return false;
}

void writeLine(TextFile& f, std::string_view line) {
    textWrite(f, line);
    textWriteLineEnd(f);
}

void writeSet(TextFile& f, const DiskSet& set) {
    writeLine(f, set.name);
    for (const std::string& drive : set.drives) writeLine(f, drive);
}

// KOLVE.SET replaced under the lock by what the three steps write: `before`
// ahead of the sets, `each` for every set of the old file with its index
// (writing it, another or nothing), `after` behind them. Empty, or why the
// file was left as it was.
template <typename Before, typename Each, typename After>
std::string rewriteDiskSets(Before before, Each each, After after) {
    const std::string path = setFilePath();
    int code = 0;
    std::string why;
    ReplaceLock oneAtATime(path, code, why);
    if (code != 0) return cannotWrite(why);
    SetFile in;
    code = openSetFile(in, why);
    if (code != 0 && code != ErrFileNotFound) return cannotRead(why);
    TextFile out;
    if (textTryCreate(out, path, why) != 0) {
        closeSetFile(in);
        return cannotWrite(why);
    }
    writeLine(out, SetFileHeader);
    before(out);
    DiskSet set;
    for (int index = 0; readSet(in, set); ++index) each(out, set, index);
    after(out);
    closeSetFile(in);
    if (textTryClose(out, why) != 0) return cannotWrite(why);
    return {};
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

void emptySlot(int slot) {
    DriveSlot& drive = state.slots[slot];
    drive.path.clear();
    drive.label = SlotEmpty;
    drive.status.clear();
    releasePath(slot);
}

// One drive of a set; the reason when it stays empty. A loaded image is
// held as a mounted one is, so that it keeps naming the file it names now.
std::string loadDrive(int slot, const std::string& line) {
    emptySlot(slot);
    DriveSlot& drive = state.slots[slot];
    if (line.empty() || sameName(line, SlotEmpty)) return {};
    if (sameName(line, SlotPhysical)) {
        if (state.cableEnabled != 1) return "XF cable off";
        drive.label = SlotPhysical;
        return {};
    }
    std::string directory, name;
    SearchRec rec;
    if (!isImagePath(line, directory, name)) return "image gone";
    // A hand edit may name a folder that no mount could have kept.
    if (!fitsDrivePath(directory)) return "path over 100 characters";
    if (findFirst(line, AttrArchive, rec) != 0) return "image gone";
    drive.path = dospath::upperAscii(directory);
    drive.label = rec.name;
    holdPath(slot, std::string(drive.path.view()).append(drive.label.view()));
    return {};
}

}  // namespace

DiskSetPage readDiskSetPage(int first, int count, std::string_view find) {
    DiskSetPage page;
    SetFile f;
    std::string why;
    const int code = openSetFile(f, why);
    if (code == ErrFileNotFound) return page;
    if (code != 0) {
        page.problem = cannotRead(why);
        return page;
    }
    DiskSet set;
    while (readSet(f, set)) {
        if (page.total == MostListedSets) {
            page.more = true;
            break;
        }
        if (page.total >= first && page.total - first < count) page.sets.push_back(set);
        if (page.found < 0 && !find.empty() && set.name == find) page.found = page.total;
        ++page.total;
    }
    closeSetFile(f);
    return page;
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

std::string saveDiskSet(std::string_view name) {
    if (name == LastRunSetName)
        return std::string(LastRunSetName) + " is the drives of the last run: choose another name";
    const DiskSet set = currentDiskSet(name);
    bool replaced = false;
    return rewriteDiskSets([](TextFile&) {},
                           [&](TextFile& out, const DiskSet& old, int index) {
                               const bool replacing =
                                   !replaced && sameName(old.name, name) && !isLastRun(old, index);
                               writeSet(out, replacing ? set : old);
                               replaced = replaced || replacing;
                           },
                           [&](TextFile& out) {
                               if (!replaced) writeSet(out, set);
                           });
}

std::string deleteDiskSet(int index, std::string_view name) {
    bool deleted = false;
    std::string problem = rewriteDiskSets([](TextFile&) {},
                                          [&](TextFile& out, const DiskSet& old, int at) {
                                              if (at == index && old.name == name)
                                                  deleted = true;
                                              else
                                                  writeSet(out, old);
                                          },
                                          [](TextFile&) {});
    if (problem.empty() && !deleted) return "KOLVE.SET changed meanwhile: nothing was deleted";
    return problem;
}

std::string keepLastRunDrives() {
    const DiskSet drives = currentDiskSet(LastRunSetName);
    bool allEmpty = true;
    for (const std::string& drive : drives.drives) allEmpty = allEmpty && drive == SlotEmpty;
    if (allEmpty) return {};
    const DiskSetPage first = readDiskSetPage(0, 1);
    if (!first.sets.empty() && isLastRun(first.sets[0], 0) && first.sets[0].drives == drives.drives)
        return {};
    return rewriteDiskSets([&](TextFile& out) { writeSet(out, drives); },
                           [&](TextFile& out, const DiskSet& old, int index) {
                               if (!isLastRun(old, index)) writeSet(out, old);
                           },
                           [](TextFile&) {});
}

std::vector<LeftEmpty> loadDiskSet(const DiskSet& set) {
    std::vector<LeftEmpty> left;
    for (int slot = 1; slot <= 8; ++slot) {
        const std::string& line = set.drives[static_cast<std::size_t>(slot - 1)];
        std::string reason = loadDrive(slot, line);
        if (!reason.empty()) left.push_back({slot, line, reason});
    }
    return left;
}
