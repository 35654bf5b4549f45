#include <string>
#include <string_view>
#include <utility>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/dos.h"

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

// The "*.*" search with directories included returns ordinary files too;
// only the attribute read of the full path tells a directory from a file.
void scanDirectories() {
    SearchRec rec;
    int found = findFirst(inBrowseDirectory("*.*"), AttrDirectory, rec);
    while (found == 0 && scanHasRoom()) {
        std::uint8_t attributes = getAttributes(inBrowseDirectory(rec.name));
        if ((attributes & AttrDirectory) != 0 && rec.name != ".") {
            appendRow(rec.name, Directory, 0);
        }
        found = findNext(rec);
    }
}

// The size is the one the directory entry gives: an image that cannot be
// opened for reading is still listed and never ends the launcher.
void scanImages(std::string_view pattern) {
    SearchRec rec;
    int found = findFirst(inBrowseDirectory(pattern), AttrArchive, rec);
    while (found == 0 && scanHasRoom()) {
        appendRow(rec.name, ImageFile, rec.size);
        found = findNext(rec);
    }
}

// Unsigned codes, the first difference decides, a prefix sorts first.
bool nameGreater(const CatalogueEntry& a, const CatalogueEntry& b) {
    return a.name.view().compare(b.name.view()) > 0;
}

// An exchange sort that swaps only strictly greater neighbours (so equal
// names keep their scan order) and only pairs the test lets through, which
// keeps every group inside its own rows.
template <typename PairTest>
void exchangeSort(PairTest sortsPair) {
    if (state.entryCount <= 1) return;
    int limit = state.entryCount - 1;
    bool swapped = true;
    while (swapped && limit >= 1) {
        swapped = false;
        for (int i = 1; i <= limit; ++i) {
            CatalogueEntry& a = state.catalogue[i];
            CatalogueEntry& b = state.catalogue[i + 1];
            if (nameGreater(a, b) && sortsPair(a, b)) {
                std::swap(a, b);
                swapped = true;
            }
        }
        --limit;
    }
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
    scanDirectories();
    for (std::string_view pattern : {"*.ATR", "*.XFD", "*.PRO"}) scanImages(pattern);
    exchangeSort([](const CatalogueEntry& a, const CatalogueEntry& b) {
        return a.kind != Directory && b.kind != Directory;
    });
    exchangeSort([](const CatalogueEntry& a, const CatalogueEntry& b) {
        return a.kind == Directory && b.kind == Directory;
    });
    appendDrives();
}
