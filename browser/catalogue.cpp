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
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dospath/upper_case.h"

namespace {

constexpr int FirstListedDrive = 3;  // C:; A: and B: are never listed
constexpr int LastDrive = 26;

// The rows of the scan, each with the name it is sorted by: its host name
// upper-cased, which for an 8.3 name is that name itself, so that a set of
// long names stays in the order its names give rather than that of their
// aliases. A host name that is not the row's own name is taken where the
// search holds it, and the searches are kept until the rows are sorted:
// a large folder of long names costs no copy of its names. Row 0 is the
// catalogue's unused row 0: the rows become the catalogue itself once
// sorted.
struct ScannedRows {
    std::vector<CatalogueEntry> rows = std::vector<CatalogueEntry>(1);
    std::vector<std::uint32_t> keyOf = std::vector<std::uint32_t>(1);  // 0: the row's name
    std::vector<std::string_view> hosts;  // key k is hosts[k - 1], compared upper-cased
    std::vector<std::shared_ptr<SearchState>> searches;

    std::string_view key(std::uint32_t i) const {
        return keyOf[i] ? hosts[keyOf[i] - 1] : rows[i].name.view();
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

// Host names compared upper-cased: unsigned codes, the first difference
// decides, a prefix sorts first. Eight bytes a step, as one number whose
// order is that of the bytes.
int compareUpperCased(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        x = __builtin_bswap64(upperCasedWord(x));
        y = __builtin_bswap64(upperCasedWord(y));
        if (x != y) return x < y ? -1 : 1;
    }
    for (; i < n; ++i) {
        const auto x = static_cast<unsigned char>(dospath::upperAscii(a[i]));
        const auto y = static_cast<unsigned char>(dospath::upperAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The key is kept apart only when the upper-cased host name is not the
// row's 8.3 name itself.
bool nameIsKey(std::string_view name, std::string_view host) {
    if (name.size() != host.size()) return false;
    for (std::size_t i = 0; i < host.size(); ++i)
        if (dospath::upperAscii(host[i]) != name[i]) return false;
    return true;
}

void takeRow(ScannedRows& scanned, const SearchRec& rec, EntryKind kind, std::int32_t size) {
    CatalogueEntry& row = scanned.rows.emplace_back();
    row.name = rec.name;
    row.kind = kind;
    row.size = size;
    std::uint32_t key = 0;
    if (!nameIsKey(row.name.view(), rec.heldHostName)) {
        if (scanned.searches.empty() || scanned.searches.back() != rec.state)
            scanned.searches.push_back(rec.state);
        scanned.hosts.push_back(rec.heldHostName);
        key = static_cast<std::uint32_t>(scanned.hosts.size());
    }
    scanned.keyOf.push_back(key);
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
// Every entry passes by here, so the rows are given room for all of them
// at once rather than grown step by step.
void scanDirectories(ScannedRows& scanned) {
    SearchRec rec;
    std::size_t seen = 0;
    int found = findFirst(inBrowseDirectory("*.*"), AttrDirectory, rec);
    while (found == 0) {
        ++seen;
        std::uint8_t attributes = getAttributes(inBrowseDirectory(rec.name));
        if ((attributes & AttrDirectory) != 0 && rec.name != ".") {
            takeRow(scanned, rec, Directory, 0);
        }
        found = findNext(rec);
    }
    scanned.rows.reserve(scanned.rows.size() + seen + LastDrive);
    scanned.keyOf.reserve(scanned.rows.capacity());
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
// numbers are sorted, and the rows then put in place along the cycles of
// that order: nothing but four bytes a row is added.
void sortRows(ScannedRows& scanned) {
    std::vector<std::uint32_t> order(scanned.rows.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    auto byKey = [&](std::uint32_t a, std::uint32_t b) {
        const int c = compareUpperCased(scanned.key(a), scanned.key(b));
        return c != 0 ? c < 0 : a < b;
    };
    auto firstImage = std::find_if(order.begin() + 1, order.end(), [&](std::uint32_t i) {
        return scanned.rows[i].kind != Directory;
    });
    std::sort(order.begin() + 1, firstImage, byKey);
    std::sort(firstImage, order.end(), byKey);
    std::vector<CatalogueEntry>& rows = scanned.rows;
    for (std::uint32_t k = 0; k < order.size(); ++k) {
        if (order[k] == k) continue;
        const CatalogueEntry held = rows[k];
        std::uint32_t j = k;
        while (order[j] != k) {
            const std::uint32_t from = order[j];
            rows[j] = rows[from];
            order[j] = j;
            j = from;
        }
        rows[j] = held;
        order[j] = j;
    }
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
    // The four scans of one folder read each entry's status once.
    SearchBatch oneLook;
    ListingNotice working;
    resetCatalogue();
    ScannedRows scanned;
    scanDirectories(scanned);
    for (std::string_view pattern : {"*.ATR", "*.XFD", "*.PRO"}) scanImages(scanned, pattern);
    sortRows(scanned);
    state.entryCount = static_cast<std::int32_t>(scanned.rows.size() - 1);
    state.catalogue.take(std::move(scanned.rows));
    appendDrives();
}
