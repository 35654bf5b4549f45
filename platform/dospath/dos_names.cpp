// The 8.3 names DOS sees for host entries, and the reading of one
// directory's listing.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "platform/dospath/byte_order.h"
#include "platform/dospath/dos_path.h"
#include "platform/dospath/listing_read.h"
#include "platform/dospath/upper_case.h"

namespace dospath {

namespace {

// Letters, digits and the punctuation DOS allows in a name, looked up
// rather than searched for: every byte of every name passes here.
constexpr std::array<bool, 256> DosNameChars = [] {
    std::array<bool, 256> chars{};
    for (int c = 'A'; c <= 'Z'; ++c) chars[static_cast<std::size_t>(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c) chars[static_cast<std::size_t>(c)] = true;
    for (int c = '0'; c <= '9'; ++c) chars[static_cast<std::size_t>(c)] = true;
    for (char c : std::string_view("!#$%&'()-@^_`{}~")) chars[static_cast<unsigned char>(c)] = true;
    return chars;
}();

bool isDosNameChar(unsigned char c) {
    return DosNameChars[c];
}

// What of a host name can stand in an alias, at most `room` characters of
// it into `out`: letters upper-cased, blanks, dots and control characters
// (an escape sequence's ESC among them) dropped, every other character DOS
// cannot hold, and every run of bytes outside ASCII, as one '_'. Gives the
// characters written.
std::size_t cleanForAlias(std::string_view text, char* out, std::size_t room) {
    std::size_t length = 0;
    bool inHighRun = false;
    for (unsigned char c : text) {
        if (length == room) break;
        bool high = c >= 0x80;
        if (high && inHighRun) continue;
        inHighRun = high;
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '.') continue;
        out[length++] = isDosNameChar(c) ? upperAscii(static_cast<char>(c)) : '_';
    }
    return length;
}

// No alias holds more than three characters of its name's base.
constexpr std::size_t AliasBaseRoom = 3;

struct AliasParts {
    char base[AliasBaseRoom] = {};  // the cleaned name before the extension, its start
    std::size_t baseLength = 0;
    char ext[3] = {};
    std::size_t extLength = 0;
};

AliasParts aliasPartsOf(std::string_view host) {
    std::size_t start = host.find_first_not_of('.');
    std::string_view stripped = start == std::string_view::npos ? "" : host.substr(start);
    std::size_t dot = stripped.rfind('.');
    AliasParts parts;
    parts.baseLength = cleanForAlias(stripped.substr(0, dot), parts.base, AliasBaseRoom);
    if (dot != std::string_view::npos)
        parts.extLength = cleanForAlias(stripped.substr(dot + 1), parts.ext, sizeof parts.ext);
    if (parts.baseLength == 0) parts.base[parts.baseLength++] = '_';
    return parts;
}

// FNV-1a over every byte of the host name and the round, then mixed so
// that the low digits depend on all of it. Fixed constants: the same name
// hashes alike on every run and every machine.
std::uint64_t nameHash(std::string_view host, unsigned round) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 0x100000001B3ULL;
    };
    for (unsigned char c : host) mix(c);
    for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(round >> (8 * i)));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return h;
}

constexpr std::string_view HashDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Round 0 is the alias a name has wherever it stands: three characters of
// its own, '~', four hash digits. A name whose alias is already another's
// takes rounds 1, 2, ...: two characters, '~', five digits, a form that no
// round-0 alias has, so settling one collision never moves a third name.
std::string aliasOf(std::string_view host, const AliasParts& parts, unsigned round) {
    const std::size_t digits = round == 0 ? 4 : 5;
    char alias[12];
    std::size_t length = std::min(parts.baseLength, 7 - digits);
    std::memcpy(alias, parts.base, length);
    alias[length++] = '~';
    std::uint64_t h = nameHash(host, round);
    for (std::size_t i = 0; i < digits; ++i, h /= HashDigits.size())
        alias[length++] = HashDigits[h % HashDigits.size()];
    if (parts.extLength != 0) {
        alias[length++] = '.';
        std::memcpy(alias + length, parts.ext, parts.extLength);
        length += parts.extLength;
    }
    return std::string(alias, length);
}

// The host names of one directory, one after another in one text, each
// ended by a zero so that it can be handed to the host as it stands.
struct HostNames {
    std::string text;
    std::vector<std::uint32_t> starts{0};  // name i starts at starts[i]

    std::size_t size() const { return starts.size() - 1; }
    std::size_t length(std::size_t i) const { return starts[i + 1] - starts[i] - 1; }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(text).substr(starts[i], length(i));
    }
    void add(std::string_view name) {
        text.append(name);
        text.push_back('\0');
        starts.push_back(static_cast<std::uint32_t>(text.size()));
    }
};

// A DOS name (at most 12 characters, the rest zero) and the entry that
// holds or claims it. Zero sorts before every character a name holds, so
// these sort as the names themselves do.
struct NameKey {
    char text[12];
    std::uint32_t entry;

    std::string_view name() const { return std::string_view(text, strnlen(text, sizeof text)); }
};

NameKey keyOf(std::string_view dos, std::size_t entry) {
    NameKey key{};
    dos.copy(key.text, sizeof key.text);
    key.entry = static_cast<std::uint32_t>(entry);
    return key;
}

// The twelve bytes as two numbers whose order is that of the bytes: two
// comparisons, no call.
int compareText(const NameKey& a, const NameKey& b) {
    const auto headA = orderedWord<std::uint64_t>(a.text);
    const auto headB = orderedWord<std::uint64_t>(b.text);
    if (headA != headB) return headA < headB ? -1 : 1;
    const auto tailA = orderedWord<std::uint32_t>(a.text + 8);
    const auto tailB = orderedWord<std::uint32_t>(b.text + 8);
    return tailA == tailB ? 0 : tailA < tailB ? -1 : 1;
}

bool holds(const std::vector<NameKey>& sorted, const NameKey& key) {
    auto it =
        std::lower_bound(sorted.begin(), sorted.end(), key,
                         [](const NameKey& a, const NameKey& b) { return compareText(a, b) < 0; });
    return it != sorted.end() && compareText(*it, key) == 0;
}

// Of the claims to one name, the one first in byte order of its host name
// keeps it: the claims become the kept ones alone, in name order, and the
// others go to `others`.
void firstOfEach(std::vector<NameKey>& claims, const HostNames& hosts,
                 std::vector<std::uint32_t>& others) {
    std::sort(claims.begin(), claims.end(), [&](const NameKey& a, const NameKey& b) {
        const int c = compareText(a, b);
        return c != 0 ? c < 0 : hosts[a.entry] < hosts[b.entry];
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < claims.size(); ++i) {
        if (kept > 0 && compareText(claims[i], claims[kept - 1]) == 0)
            others.push_back(claims[i].entry);
        else
            claims[kept++] = claims[i];
    }
    claims.resize(kept);
}

// The names whose own alias went to another, in byte order, each with the
// first further round that no name of the folder holds.
void settleCollisions(std::vector<std::uint32_t>& colliding, const HostNames& hosts,
                      const std::vector<NameKey>& real, const std::vector<NameKey>& aliases,
                      std::vector<NameKey>& settled) {
    std::sort(colliding.begin(), colliding.end(),
              [&](std::uint32_t a, std::uint32_t b) { return hosts[a] < hosts[b]; });
    std::unordered_set<std::string> taken;
    for (std::uint32_t i : colliding) {
        unsigned round = 0;
        const AliasParts parts = aliasPartsOf(hosts[i]);
        NameKey key;
        do key = keyOf(aliasOf(hosts[i], parts, ++round), i);
        while (holds(real, key) || holds(aliases, key) || taken.count(std::string(key.name())));
        taken.emplace(key.name());
        settled.push_back(key);
    }
}

// Valid 8.3 names keep their upper-cased selves; of two that differ only in
// case the one first in byte order keeps it. Every other name takes its own
// alias; when that is already a real name of the folder, or two names share
// it, the one first in byte order keeps it and the others take further
// rounds, in byte order. An alias therefore changes only when a name that
// collides with it comes or goes, never for anything else the folder holds.
// The claims are sorted, not looked up one by one: a large folder costs a
// few sorts of 16 bytes an entry.
std::vector<NameKey> assignNames(const HostNames& hosts) {
    const std::size_t n = hosts.size();
    // The real names' claims are sorted where they stand, and the result is
    // made in their room, given once for every entry: a large folder holds
    // its keys about once, those of its aliases twice at the most.
    std::vector<NameKey> real;
    real.reserve(n);
    std::vector<std::uint32_t> needAlias;
    for (std::size_t i = 0; i < n; ++i) {
        if (isValidDosName(hosts[i]))
            real.push_back(keyOf(upperAscii(hosts[i]), i));
        else
            needAlias.push_back(static_cast<std::uint32_t>(i));
    }
    firstOfEach(real, hosts, needAlias);
    std::vector<NameKey> aliases;
    aliases.reserve(needAlias.size());
    std::vector<std::uint32_t> colliding;
    for (std::uint32_t i : needAlias) {
        NameKey key = keyOf(aliasOf(hosts[i], aliasPartsOf(hosts[i]), 0), i);
        if (holds(real, key))
            colliding.push_back(i);
        else
            aliases.push_back(key);
    }
    std::vector<std::uint32_t>().swap(needAlias);
    firstOfEach(aliases, hosts, colliding);
    std::vector<NameKey> settled;
    settleCollisions(colliding, hosts, real, aliases, settled);
    // Every entry once, in DOS name order: the real names and the aliases
    // are each in that order already, and no two of all the names are
    // alike, so merging them gives the order a sort would.
    const auto byName = [](const NameKey& a, const NameKey& b) { return compareText(a, b) < 0; };
    std::sort(settled.begin(), settled.end(), byName);
    std::vector<NameKey> all = std::move(real);
    auto mergeIn = [&](std::vector<NameKey>& part) {
        const auto sortedUpTo = static_cast<std::ptrdiff_t>(all.size());
        all.insert(all.end(), part.begin(), part.end());
        std::vector<NameKey>().swap(part);
        std::inplace_merge(all.begin(), all.begin() + sortedUpTo, all.end(), byName);
    };
    mergeIn(aliases);
    mergeIn(settled);
    return all;
}

// The statuses of a directory's entries in the order it was read: each
// taken right after its name, while the host has the entry at hand.
struct ReadStatuses {
    std::vector<std::uint8_t> kinds;
    std::vector<std::uint32_t> sizes;

    // The entry named in a directory open at `directory`; links are
    // followed, as a program opening it would. A directory, as the listing
    // names it, needs no look.
    void take(int directory, const char* name, bool isDirectory) {
        std::uint8_t kind = ListedStatuses::Directory;
        std::uint32_t size = 0;
        struct stat st;
        if (!isDirectory && fstatat(directory, name, &st, 0) != 0) {
            kind = ListedStatuses::Missing;
        } else if (!isDirectory) {
            kind = ListedStatuses::kindOf(st.st_mode);
            if (!S_ISDIR(st.st_mode))
                size = static_cast<std::uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX));
        }
        kinds.push_back(kind);
        sizes.push_back(size);
    }
    // The statuses in the order of the names: that of the entry each key names.
    void intoNameOrder(const std::vector<NameKey>& keys, ListedStatuses& statuses) {
        statuses.make(keys.size());
        if (!statuses.empty())
            for (std::size_t k = 0; k < keys.size(); ++k)
                statuses.set(k, kinds[keys[k].entry], sizes[keys[k].entry]);
        std::vector<std::uint8_t>().swap(kinds);
        std::vector<std::uint32_t>().swap(sizes);
    }
};

ListingObserver listingObserver = nullptr;

int observe(std::size_t entriesRead) {
    return listingObserver ? listingObserver(entriesRead) : 0;
}

}  // namespace

// A read that fails part way gives no listing: a folder shown with some of
// its entries missing would look whole.
std::shared_ptr<Listing> readListing(const std::string& hostDirectory, ListedStatuses* statuses) {
    DIR* dir = opendir(hostDirectory.c_str());
    if (!dir) return nullptr;
    HostNames hosts;
    std::vector<bool> directories;
    ReadStatuses read;
    // A directory's size is at least the bytes of its names on most file
    // systems: room taken once keeps a large folder's names from being
    // copied as the text grows (room not written to costs no memory).
    struct stat st;
    if (fstat(dirfd(dir), &st) == 0 && st.st_size > 0) {
        const auto room = static_cast<std::size_t>(std::min<off_t>(st.st_size, off_t{1} << 28));
        hosts.text.reserve(room);
        hosts.starts.reserve(room / 16);
    }
    int failure = observe(0);
    while (failure == 0) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            failure = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        hosts.add(entry->d_name);
        const bool directory = entry->d_type == DT_DIR;
        directories.push_back(directory);
        if (statuses) read.take(dirfd(dir), entry->d_name, directory);
        failure = observe(hosts.size());
    }
    closedir(dir);
    if (failure != 0) {
        errno = failure;
        return nullptr;
    }
    const std::vector<NameKey> keys = assignNames(hosts);
    if (statuses) read.intoNameOrder(keys, *statuses);
    auto listing = std::make_shared<Listing>();
    listing->entries.resize(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        Listing::Entry& entry = listing->entries[k];
        const std::uint32_t i = keys[k].entry;
        std::memcpy(entry.dos, keys[k].text, sizeof entry.dos);
        entry.hostAt = hosts.starts[i];
        entry.hostLength = static_cast<std::uint16_t>(hosts.length(i));
        entry.directory = directories[i];
        entry.hidden = hosts[i][0] == '.';
    }
    listing->hostText = std::move(hosts.text);
    return listing;
}

bool isValidDosName(std::string_view name) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    for (unsigned char c : base)
        if (!isDosNameChar(c)) return false;
    for (unsigned char c : ext)
        if (!isDosNameChar(c)) return false;
    return true;
}

ListedName Listing::operator[](std::size_t i) const {
    const Entry& entry = entries[i];
    return ListedName{std::string_view(entry.dos, strnlen(entry.dos, sizeof entry.dos)),
                      std::string_view(hostText).substr(entry.hostAt, entry.hostLength),
                      entry.directory, entry.hidden};
}

std::optional<ListedName> Listing::find(std::string_view dosName) const {
    if (dosName.size() > sizeof(Entry::dos)) return std::nullopt;
    Entry wanted{};
    for (std::size_t i = 0; i < dosName.size(); ++i) wanted.dos[i] = upperAscii(dosName[i]);
    auto it = std::lower_bound(
        entries.begin(), entries.end(), wanted,
        [](const Entry& a, const Entry& b) { return std::memcmp(a.dos, b.dos, sizeof a.dos) < 0; });
    if (it == entries.end() || std::memcmp(it->dos, wanted.dos, sizeof wanted.dos) != 0)
        return std::nullopt;
    return (*this)[static_cast<std::size_t>(it - entries.begin())];
}

std::optional<ListedName> Listing::findHost(std::string_view hostName) const {
    if (byHost.size() != entries.size()) {
        byHost.resize(entries.size());
        for (std::uint32_t i = 0; i < byHost.size(); ++i) byHost[i] = i;
        std::sort(byHost.begin(), byHost.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return hostOf(a) < hostOf(b); });
    }
    auto it = std::lower_bound(byHost.begin(), byHost.end(), hostName,
                               [&](std::uint32_t i, std::string_view h) { return hostOf(i) < h; });
    if (it == byHost.end() || hostOf(*it) != hostName) return std::nullopt;
    return (*this)[*it];
}

void setListingObserver(ListingObserver observer) {
    listingObserver = observer;
}

std::string dosNameAlone(std::string_view hostName) {
    HostNames one;
    one.add(hostName);
    return std::string(assignNames(one)[0].name());
}

std::vector<DosName> dosNamesOf(const std::string& hostDirectory) {
    std::shared_ptr<const Listing> listing = listingOf(hostDirectory);
    std::vector<DosName> names;
    for (std::size_t i = 0; listing && i < listing->size(); ++i) {
        const ListedName entry = (*listing)[i];
        names.push_back(DosName{std::string(entry.dos), std::string(entry.host), entry.directory});
    }
    return names;
}

std::vector<DosName> dosNamesFor(std::vector<std::string> hostNames) {
    HostNames hosts;
    for (const std::string& name : hostNames) hosts.add(name);
    // In host name order, so that the same names give the same list in
    // whatever order they were handed in; the keys are sorted, not the
    // texts made of them.
    std::vector<NameKey> keys = assignNames(hosts);
    std::sort(keys.begin(), keys.end(), [&hosts](const NameKey& a, const NameKey& b) {
        return hosts[a.entry] < hosts[b.entry];
    });
    std::vector<DosName> names;
    names.reserve(keys.size());
    for (const NameKey& key : keys)
        names.push_back(DosName{std::string(key.name()), std::string(hosts[key.entry]), false});
    return names;
}

}  // namespace dospath
