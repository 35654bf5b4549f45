#include <algorithm>
#include <memory>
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

// The rows of the scan, each with the name it is sorted by: its host name
// upper-cased, which for an 8.3 name is that name itself, so that a set of
// long names stays in the order its names give rather than that of their
// aliases. A key that is not the row's own name stands in blocks of text
// that never move: a large folder costs its keys' bytes and no copies.
struct ScannedRows {
    std::vector<CatalogueEntry> rows;
    std::vector<std::string_view> keys;  // empty: the row's name is its key
    std::vector<std::unique_ptr<char[]>> blocks;
    char* blockNext = nullptr;
    std::size_t blockLeft = 0;

    std::string_view key(std::uint32_t i) const {
        return keys[i].data() ? keys[i] : rows[i].name.view();
    }
    // A key upper-cased into the blocks.
    std::string_view keep(std::string_view host) {
        constexpr std::size_t Block = 64 * 1024;
        if (host.size() > blockLeft) {
            blockLeft = std::max(Block, host.size());
            blocks.push_back(std::make_unique_for_overwrite<char[]>(blockLeft));
            blockNext = blocks.back().get();
        }
        char* key = blockNext;
        for (std::size_t i = 0; i < host.size(); ++i)
            key[i] = (host[i] >= 'a' && host[i] <= 'z') ? static_cast<char>(host[i] - 'a' + 'A')
                                                        : host[i];
        blockNext += host.size();
        blockLeft -= host.size();
        return std::string_view(key, host.size());
    }
};

// The key is kept apart only when the upper-cased host name is not the
// row's 8.3 name itself.
bool nameIsKey(std::string_view name, std::string_view host) {
    if (name.size() != host.size()) return false;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const char c =
            (host[i] >= 'a' && host[i] <= 'z') ? static_cast<char>(host[i] - 'a' + 'A') : host[i];
        if (c != name[i]) return false;
    }
    return true;
}

void takeRow(ScannedRows& scanned, const SearchRec& rec, EntryKind kind, std::int32_t size) {
    CatalogueEntry& row = scanned.rows.emplace_back();
    row.name = rec.name;
    row.kind = kind;
    row.size = size;
    scanned.keys.push_back(nameIsKey(row.name.view(), rec.hostName) ? std::string_view()
                                                                    : scanned.keep(rec.hostName));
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
void scanDirectories(ScannedRows& scanned) {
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
void scanImages(ScannedRows& scanned, std::string_view pattern) {
    SearchRec rec;
    int found = findFirst(inBrowseDirectory(pattern), AttrArchive, rec);
    while (found == 0) {
        takeRow(scanned, rec, ImageFile, rec.size);
        found = findNext(rec);
    }
}

// The scan puts every directory before every image, and each group is
// sorted within its own rows. Unsigned codes, the first difference decides,
// a prefix sorts first; rows with equal keys keep their scan order. Row
// numbers are sorted, not the rows: nothing but four bytes a row moves.
std::vector<std::uint32_t> sortedOrder(const ScannedRows& scanned) {
    std::vector<std::uint32_t> order(scanned.rows.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    auto byKey = [&](std::uint32_t a, std::uint32_t b) {
        const int c = scanned.key(a).compare(scanned.key(b));
        return c != 0 ? c < 0 : a < b;
    };
    auto firstImage = std::find_if(order.begin(), order.end(), [&](std::uint32_t i) {
        return scanned.rows[i].kind != Directory;
    });
    std::sort(order.begin(), firstImage, byKey);
    std::sort(firstImage, order.end(), byKey);
    return order;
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
    ScannedRows scanned;
    scanDirectories(scanned);
    for (std::string_view pattern : {"*.ATR", "*.XFD", "*.PRO"}) scanImages(scanned, pattern);
    const std::vector<std::uint32_t> order = sortedOrder(scanned);
    state.catalogue.reserve(static_cast<std::int32_t>(order.size()) + LastDrive);
    for (std::uint32_t i : order) state.catalogue[++state.entryCount] = scanned.rows[i];
    appendDrives();
}
