#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browser/browser.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dospath/byte_order.h"
#include "platform/dospath/upper_case.h"

namespace {

constexpr int FirstListedDrive = 3;  // C:; A: and B: are never listed
constexpr int LastDrive = 26;

// A row while the rows are sorted, with eight bytes of the name it is
// sorted by: its host name upper-cased, which for an 8.3 name is that name
// itself, so that a set of long names stays in the order its names give
// rather than that of their aliases. A host name that is not the row's own
// name is taken where the search holds it, by the place the search gave it:
// a large folder of long names costs no copy of its names.
struct SortItem {
    std::uint64_t chunk = 0;  // eight bytes of the key, from where the sort has come to
    std::uint32_t row = 0;    // in its group, in scan order
    std::uint32_t place = 0;  // of the host name that is the key; 0: the row's own name is
};

// The directories or the images, in scan order until sorted. The items are
// made once a row's key is not its own name: a folder of 8.3 names comes in
// the order of its names and needs none.
struct RowGroup {
    std::vector<CatalogueEntry> rows;
    std::vector<SortItem> items;  // empty, or one for each row
};

// The directories' row 0 is the catalogue's unused row 0: the rows become
// the catalogue itself once sorted.
struct ScannedRows {
    RowGroup directories{std::vector<CatalogueEntry>(1), {}};
    RowGroup images;
    std::shared_ptr<SearchState> search;  // holds the host names the items name

    std::string_view key(const RowGroup& group, const SortItem& item) const {
        return item.place != 0 ? foundHostName(*search, item.place)
                               : group.rows[item.row].name.view();
    }
};

// Eight bytes upper-cased at once: the bytes 'a' to 'z' lose their 20h bit,
// every other byte stays.
std::uint64_t upperCasedWord(std::uint64_t x) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL, High = 0x8080808080808080ULL;
    const std::uint64_t low7 = x & ~High;
    const std::uint64_t fromA = low7 + Ones * (0x80 - 'a');
    const std::uint64_t pastZ = low7 + Ones * (0x80 - 'z' - 1);
    return x ^ ((fromA & ~pastZ & ~x & High) >> 2);
}

// Eight bytes of a key from `from` on, upper-cased, zeros past its end, as
// one number whose order is that of the bytes. No key holds a zero byte (a
// host name cannot), so keys compared a chunk at a time sort as their
// unsigned codes do, a prefix first.
std::uint64_t chunkOf(std::string_view key, std::size_t from) {
    char bytes[8] = {};
    if (from < key.size()) key.copy(bytes, sizeof bytes, from);
    std::uint64_t x;
    std::memcpy(&x, bytes, sizeof x);
    x = upperCasedWord(x);  // byte by byte: the same on any byte order
    std::memcpy(bytes, &x, sizeof x);
    return dospath::orderedWord<std::uint64_t>(bytes);
}

// The key is kept apart only when the upper-cased host name is not the
// row's 8.3 name itself.
bool nameIsKey(std::string_view name, std::string_view host) {
    if (name.size() != host.size()) return false;
    for (std::size_t i = 0; i < host.size(); ++i)
        if (dospath::upperAscii(host[i]) != name[i]) return false;
    return true;
}

void takeRow(RowGroup& group, const SearchRec& rec, EntryKind kind, std::int32_t size) {
    const bool ownKey = rec.place == 0 || nameIsKey(rec.name, rec.hostName);
    if (!ownKey || !group.items.empty()) {
        if (group.items.empty()) {
            group.items.reserve(group.rows.capacity());
            for (std::uint32_t i = 0; i < group.rows.size(); ++i)
                group.items.push_back({chunkOf(group.rows[i].name.view(), 0), i, 0});
        }
        // The host name was just handed to the host: its bytes are at hand.
        const auto row = static_cast<std::uint32_t>(group.rows.size());
        if (ownKey)
            group.items.push_back({chunkOf(rec.name, 0), row, 0});
        else
            group.items.push_back({chunkOf(rec.hostName, 0), row, rec.place});
    }
    CatalogueEntry& row = group.rows.emplace_back();
    row.name = rec.name;
    row.kind = kind;
    row.size = size;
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

// What the image searches "*.ATR", "*.XFD" and "*.PRO" with the mask 20h
// find: an ordinary file, neither hidden nor a device, of one of the three
// extensions.
bool isImage(const SearchRec& rec) {
    constexpr std::uint8_t special = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    if ((rec.attr & special) != 0) return false;
    for (std::string_view pattern : {"*.ATR", "*.XFD", "*.PRO"})
        if (matchesPattern(pattern, rec.name)) return true;
    return false;
}

// One look at each entry: the "*.*" search with directories included
// returns ordinary files too, and only the attribute read of the full path
// tells a directory from a file; the same search finds every image the
// three image searches would, with the same status, so each entry's status
// is read once and the folder passed over once. The rows are given room
// for every entry at once rather than grown step by step; room not written
// to costs no memory. The size is the one the directory entry gives: an
// image that cannot be opened for reading is still listed and never ends
// the launcher.
void scanFolder(ScannedRows& scanned) {
    std::string path(state.browseDirectory.view());
    const std::size_t folderLength = path.size();
    SearchRec rec;
    int found = findFirst(path.append("*.*"), AttrDirectory, rec);
    if (found != 0) return;
    scanned.search = rec.state;
    const std::size_t room = searchSize(rec) + 1 + LastDrive;
    scanned.directories.rows.reserve(room);
    scanned.images.rows.reserve(room);
    while (found == 0) {
        path.resize(folderLength);
        const std::uint8_t attributes = getAttributes(path.append(rec.name));
        if ((attributes & AttrDirectory) != 0) {
            if (rec.name != ".") takeRow(scanned.directories, rec, Directory, 0);
        } else if (isImage(rec)) {
            takeRow(scanned.images, rec, ImageFile, rec.size);
        }
        found = findNext(rec);
    }
}

// Items [begin, end), whose keys agree before byte `from` and hold the
// eight bytes from there, sorted by their keys: by those bytes, and each
// run that agrees on them by the eight after them, so that a key's text is
// read once a round rather than at every comparison. Rows with equal keys
// keep their scan order.
void sortFrom(const ScannedRows& scanned, RowGroup& group, std::size_t begin, std::size_t end,
              std::size_t from) {
    std::vector<SortItem>& items = group.items;
    std::sort(items.begin() + static_cast<std::ptrdiff_t>(begin),
              items.begin() + static_cast<std::ptrdiff_t>(end),
              [](const SortItem& a, const SortItem& b) {
                  return a.chunk != b.chunk ? a.chunk < b.chunk : a.row < b.row;
              });
    for (std::size_t i = begin; i < end;) {
        std::size_t j = i + 1;
        while (j < end && items[j].chunk == items[i].chunk) ++j;
        // A zero last byte: every key of the run has ended, and they are equal.
        if (j - i > 1 && (items[i].chunk & 0xFF) != 0) {
            for (std::size_t k = i; k < j; ++k)
                items[k].chunk = chunkOf(scanned.key(group, items[k]), from + 8);
            sortFrom(scanned, group, i, j, from + 8);
        }
        i = j;
    }
}

// Rows `first` on sorted by their keys: unsigned codes, the first
// difference decides, a prefix sorts first; rows with equal keys keep their
// scan order. The rows are put in place along the cycles of that order.
void sortGroup(const ScannedRows& scanned, RowGroup& group, std::size_t first) {
    std::vector<CatalogueEntry>& rows = group.rows;
    std::vector<SortItem>& items = group.items;
    if (items.empty()) {
        // Every key is the row's own name: rows in the search's order are
        // sorted already, unless a name sorts before "..".
        bool sorted = true;
        for (std::size_t i = first + 1; i < rows.size() && sorted; ++i)
            sorted = !(rows[i].name.view() < rows[i - 1].name.view());
        if (sorted) return;
        items.reserve(rows.size());
        for (std::uint32_t i = 0; i < rows.size(); ++i)
            items.push_back({chunkOf(rows[i].name.view(), 0), i, 0});
    }
    sortFrom(scanned, group, first, items.size(), 0);
    for (std::uint32_t k = 0; k < items.size(); ++k) {
        if (items[k].row == k) continue;
        const CatalogueEntry held = rows[k];
        std::uint32_t j = k;
        while (items[j].row != k) {
            const std::uint32_t from = items[j].row;
            rows[j] = rows[from];
            items[j].row = j;
            j = from;
        }
        rows[j] = held;
        items[j].row = j;
    }
    std::vector<SortItem>().swap(items);
}

// The directories before the images, in the room of the larger group.
std::vector<CatalogueEntry> joinGroups(ScannedRows& scanned) {
    std::vector<CatalogueEntry>& directories = scanned.directories.rows;
    std::vector<CatalogueEntry>& images = scanned.images.rows;
    if (directories.size() >= images.size()) {
        directories.insert(directories.end(), images.begin(), images.end());
        std::vector<CatalogueEntry>().swap(images);
        return std::move(directories);
    }
    images.insert(images.begin(), directories.begin(), directories.end());
    std::vector<CatalogueEntry>().swap(directories);
    return std::move(images);
}

void appendDrives() {
    for (int d = FirstListedDrive; d <= LastDrive; ++d) {
        if (state.driveExists[d] != 1) continue;
        char name[2] = {state.driveLetters[static_cast<std::size_t>(d - 1)], ':'};
        appendRow(std::string_view(name, 2), Drive, 0);
    }
}

// A folder on a slow disk may take seconds to list: the notice says that
// the launcher is working, and the full redraw after the build covers it.
void reportListing(std::size_t entriesRead) {
    drawListingNotice(state.browseDirectory.view(), entriesRead);
    presentScreen();
}

struct ListingNotice {
    ListingNotice() { setListingReport(reportListing); }
    ~ListingNotice() { setListingReport(nullptr); }
};

}  // namespace

// Every entry of the folder is taken, however many there are.
void buildCatalogue() {
    resetCatalogue();
    // Taken before the read: a change while it runs is seen at the next key.
    state.catalogueStamp = folderStamp(state.browseDirectory.view());
    ScannedRows scanned;
    {
        ListingNotice working;
        scanFolder(scanned);
    }
    sortGroup(scanned, scanned.directories, 1);
    sortGroup(scanned, scanned.images, 0);
    std::vector<CatalogueEntry> rows = joinGroups(scanned);
    state.entryCount = static_cast<std::int32_t>(rows.size() - 1);
    state.catalogue.take(std::move(rows), std::move(scanned.search));
    appendDrives();
}
