#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/dos.h"
#include "platform/dospath/upper_case.h"

namespace {

constexpr int FirstListedDrive = 3;  // C:; A: and B: are never listed
constexpr int LastDrive = 26;

// A row of the scan with the name it is sorted by: its host name
// upper-cased, which for an 8.3 name is that name itself, so that a set of
// long names stays in the order its names give rather than that of their
// aliases.
struct ScannedRow {
    std::string key;
    CatalogueEntry entry;
};

void takeRow(std::vector<ScannedRow>& scanned, const SearchRec& rec, EntryKind kind,
             std::int32_t size) {
    ScannedRow& row = scanned.emplace_back();
    row.key = dospath::upperAscii(rec.hostName);
    row.entry.name = rec.name;
    row.entry.kind = kind;
    row.entry.size = size;
}

void appendRow(std::string_view name, EntryKind kind, std::int32_t size) {
    CatalogueEntry& row = state.catalogue[state.entryCount + 1];
    row.name = name;
    row.kind = kind;
    row.size = size;
    ++state.entryCount;
}

void resetCatalogue() {
    state.listCursor = 1;
    state.listTop = 0;
    state.entryCount = 0;
    state.catalogue.clear();
}

std::string inBrowseDirectory(std::string_view name) {
    std::string path(state.browseDirectory.view());
    path.append(name);
    return path;
}

// The "*.*" search with directories included returns ordinary files too;
// only the attribute read of the full path tells a directory from a file.
void scanDirectories(std::vector<ScannedRow>& scanned) {
    SearchRec rec;
    int found = findFirst(inBrowseDirectory("*.*"), AttrDirectory, rec);
    while (found == 0) {
        std::uint8_t attributes = getAttributes(inBrowseDirectory(rec.name));
        if ((attributes & AttrDirectory) != 0 && rec.name != ".") {
            takeRow(scanned, rec, Directory, 0);
        }
        found = findNext(rec);
    }
}

// The size is the one the directory entry gives: an image that cannot be
// opened for reading is still listed and never ends the launcher.
void scanImages(std::vector<ScannedRow>& scanned, std::string_view pattern) {
    SearchRec rec;
    int found = findFirst(inBrowseDirectory(pattern), AttrArchive, rec);
    while (found == 0) {
        takeRow(scanned, rec, ImageFile, rec.size);
        found = findNext(rec);
    }
}

// The scan puts every directory before every image, and each group is
// sorted within its own rows. Unsigned codes, the first difference decides,
// a prefix sorts first; rows with equal keys keep their scan order.
void sortScanned(std::vector<ScannedRow>& scanned) {
    auto byKey = [](const ScannedRow& a, const ScannedRow& b) { return a.key < b.key; };
    auto firstImage = std::find_if(scanned.begin(), scanned.end(), [](const ScannedRow& row) {
        return row.entry.kind != Directory;
    });
    std::stable_sort(scanned.begin(), firstImage, byKey);
    std::stable_sort(firstImage, scanned.end(), byKey);
}

void appendDrives() {
    for (int d = FirstListedDrive; d <= LastDrive; ++d) {
        if (state.driveExists[d] != 1) continue;
        char name[2] = {state.driveLetters[static_cast<std::size_t>(d - 1)], ':'};
        appendRow(std::string_view(name, 2), Drive, 0);
    }
}

}  // namespace

// Every entry of the folder is taken, however many there are.
void buildCatalogue() {
    // The four scans of one folder read each entry's status once.
    SearchBatch oneLook;
    resetCatalogue();
    std::vector<ScannedRow> scanned;
    scanDirectories(scanned);
    for (std::string_view pattern : {"*.ATR", "*.XFD", "*.PRO"}) scanImages(scanned, pattern);
    sortScanned(scanned);
    state.catalogue.reserve(static_cast<std::int32_t>(scanned.size()) + LastDrive);
    for (const ScannedRow& row : scanned) state.catalogue[++state.entryCount] = row.entry;
    appendDrives();
}
