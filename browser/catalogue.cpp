#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browser/browser.h"
#include "platform/dos.h"
#include "shell/launcher_state.h"

namespace {

constexpr int FirstListedDrive = 3;  // C:; A: and B: are never listed
constexpr int LastDrive = 26;

// The drives are appended only after both scans, so until then the row
// count is the scan count that the limit applies to.
bool scanHasRoom() {
    return state.entryCount < CatalogueScanLimit;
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
    for (CatalogueEntry& row : state.catalogue) row = CatalogueEntry{};
}

std::string inBrowseDirectory(std::string_view name) {
    std::string path(state.browseDirectory.view());
    path.append(name);
    return path;
}

// The name a row is sorted by: its host name upper-cased, which for an
// 8.3 name is that name itself, so that a set of long names stays in the
// order its names give rather than the order of their aliases.
std::string sortKeyOf(const SearchRec& rec) {
    std::string key = rec.hostName;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

struct ScannedRow {
    std::string key;
    CatalogueEntry entry;
};

void appendScanned(std::vector<ScannedRow>& scanned, const SearchRec& rec, EntryKind kind,
                   std::int32_t size) {
    appendRow(rec.name, kind, size);
    scanned.push_back({sortKeyOf(rec), state.catalogue[state.entryCount]});
}

// The "*.*" search with directories included returns ordinary files too;
// only the attribute read of the full path tells a directory from a file.
void scanDirectories(std::vector<ScannedRow>& scanned) {
    SearchRec rec;
    int found = findFirst(inBrowseDirectory("*.*"), AttrDirectory, rec);
    while (found == 0 && scanHasRoom()) {
        std::uint8_t attributes = getAttributes(inBrowseDirectory(rec.name));
        if ((attributes & AttrDirectory) != 0 && rec.name != ".") {
            appendScanned(scanned, rec, Directory, 0);
        }
        found = findNext(rec);
    }
}

// The size is the one the directory entry gives: an image that cannot be
// opened for reading is still listed and never ends the launcher.
void scanImages(std::vector<ScannedRow>& scanned, std::string_view pattern) {
    SearchRec rec;
    int found = findFirst(inBrowseDirectory(pattern), AttrArchive, rec);
    while (found == 0 && scanHasRoom()) {
        appendScanned(scanned, rec, ImageFile, rec.size);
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
    for (std::size_t i = 0; i < scanned.size(); ++i)
        state.catalogue[static_cast<int>(i) + 1] = scanned[i].entry;
}

void appendDrives() {
    for (int d = FirstListedDrive; d <= LastDrive; ++d) {
        if (state.driveExists[d] != 1) continue;
        char name[2] = {state.driveLetters[static_cast<std::size_t>(d - 1)], ':'};
        appendRow(std::string_view(name, 2), Drive, 0);
    }
}

}  // namespace

void buildCatalogue() {
    // The four scans of one folder read each entry's status once.
    SearchBatch oneLook;
    resetCatalogue();
    std::vector<ScannedRow> scanned;
    scanDirectories(scanned);
    for (std::string_view pattern : {"*.ATR", "*.XFD", "*.PRO"}) scanImages(scanned, pattern);
    sortScanned(scanned);
    appendDrives();
}
