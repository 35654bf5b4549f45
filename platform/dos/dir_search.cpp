// The directory search with DOS wildcards and attribute masks, and the
// attribute query.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dospath/upper_case.h"

struct SearchState {
    std::shared_ptr<const dospath::Listing> listing;
    // Each entry's status as the listing's read took it; empty for a
    // listing kept from before, whose entries are looked at as they come.
    dospath::ListedStatuses statuses;
    std::string hostDirectory;
    int directoryFd = -1;  // entries are looked at relative to it: no path walk each
    ~SearchState() { letGoOfDirectory(); }
    // Once every entry has been looked at, the folder is no longer held
    // open; the names stay for whoever keeps the search.
    void letGoOfDirectory() {
        if (directoryFd >= 0) close(directoryFd);
        directoryFd = -1;
        statuses.clear();
    }
    std::string dosDirectory;                  // full and upper case, ending with '\'
    std::string pattern;                       // the name part, upper case
    bool matchesAll = false;                   // "*.*": every name matches
    std::string_view patternBase, patternExt;  // its two fields, split once
    std::uint8_t mask = 0;
    int dotsLeft = 0;  // "." and ".." still to offer: 2, 1 or 0
    std::size_t next = 0;
};

namespace {

// The entry the search returned last, for the attribute query that a
// caller makes right after it on the same name (the catalogue does this for
// every entry): the search has just read its status.
struct LastFound {
    std::string dosPath;
    std::uint8_t attr = 0;
    unsigned long operation = 0;
};
LastFound lastFound;

std::int32_t cappedSize(off_t size) {
    return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size);
}

// The entry's kind and size: as the listing's read found them, or looked
// at now for a listing kept from before. A directory, as the listing names
// it, needs no look: a search gives it no size, and its attributes follow
// from its kind and name alone.
std::uint8_t statusOf(const SearchState& s, std::size_t index, std::int32_t& size) {
    using dospath::ListedStatuses;
    if (!s.statuses.empty()) {
        size = cappedSize(s.statuses.bytes(index));
        return s.statuses.kind(index);
    }
    size = 0;
    const dospath::ListedName entry = (*s.listing)[index];
    if (entry.directory) return ListedStatuses::Directory;
    const char* host = entry.host.data();  // a listing ends each host name with a zero
    struct stat st;
    if (fstatat(s.directoryFd, host, &st, 0) != 0) return ListedStatuses::Missing;
    if (!S_ISDIR(st.st_mode)) size = cappedSize(st.st_size);
    return ListedStatuses::kindOf(st.st_mode);
}

// '*' takes the rest of its field, '?' exactly one character.
bool matchField(std::string_view pattern, std::string_view text) {
    std::size_t i = 0;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return true;
        if (i >= text.size()) return false;
        if (pattern[i] != '?' && dospath::upperAscii(pattern[i]) != dospath::upperAscii(text[i]))
            return false;
    }
    return i == text.size();
}

void splitName(std::string_view name, std::string_view& base, std::string_view& ext) {
    std::size_t dot = (name == "." || name == "..") ? std::string_view::npos : name.find('.');
    base = name.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::uint8_t attributesOf(std::uint8_t kind, bool hidden) {
    using dospath::ListedStatuses;
    std::uint8_t attr = 0;
    switch (kind & ~ListedStatuses::NoWriteBit) {
        case ListedStatuses::Directory:
            attr |= AttrDirectory;
            break;
        case ListedStatuses::File:
            attr |= AttrArchive;
            break;
        default:
            attr |= AttrSystem;  // devices, pipes and sockets are no ordinary files
    }
    // Read-only is a file's attribute; a directory is never opened for
    // writing, and its kind never has the bit.
    if ((kind & ListedStatuses::NoWriteBit) != 0) attr |= AttrReadOnly;
    if (hidden) attr |= AttrHidden;
    return attr;
}

// As in DOS: an entry matches when the mask holds each of its hidden,
// system, volume and directory bits.
bool maskAllows(std::uint8_t mask, std::uint8_t attr) {
    constexpr std::uint8_t special = AttrHidden | AttrSystem | AttrVolume | AttrDirectory;
    return (attr & special & ~mask) == 0;
}

// The host name is handed out where the listing holds it: a large folder
// costs no copy of each name.
void found(SearchRec& rec, std::string_view name, std::string_view hostName, std::uint32_t place,
           std::uint8_t attr, std::int32_t size) {
    lastFound.dosPath.assign(rec.state->dosDirectory).append(name);
    lastFound.attr = attr;
    lastFound.operation = dosworld::operationCount();
    rec.name.assign(name);
    rec.hostName = hostName;
    rec.place = place;
    rec.attr = attr;
    rec.size = size;
}

bool matchesFields(std::string_view patternBase, std::string_view patternExt,
                   std::string_view name) {
    std::string_view base, ext;
    splitName(name, base, ext);
    return matchField(patternBase.substr(0, 8), base) && matchField(patternExt.substr(0, 3), ext);
}

int step(SearchRec& rec) {
    SearchState& s = *rec.state;
    while (s.dotsLeft > 0) {
        const std::string_view name = s.dotsLeft-- == 2 ? "." : "..";
        if (matchesPattern(s.pattern, name) && maskAllows(s.mask, AttrDirectory)) {
            found(rec, name, name, 0, AttrDirectory, 0);
            return 0;
        }
    }
    const dospath::Listing& names = *s.listing;
    while (s.next < names.size()) {
        const std::size_t index = s.next++;
        s.statuses.passedTo(index);
        const dospath::ListedName entry = names[index];
        if (entry.hidden && !(s.mask & AttrHidden)) continue;
        if (!s.matchesAll && !matchesFields(s.patternBase, s.patternExt, entry.dos)) continue;
        std::int32_t size = 0;
        const std::uint8_t kind = statusOf(s, index, size);
        if (kind == dospath::ListedStatuses::Missing) continue;
        const std::uint8_t attr = attributesOf(kind, entry.hidden);
        if (!maskAllows(s.mask, attr)) continue;
        found(rec, entry.dos, entry.host, static_cast<std::uint32_t>(index + 1), attr, size);
        return 0;
    }
    s.letGoOfDirectory();
    return ErrNoMoreFiles;
}

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view name) {
    std::string_view patternBase, patternExt;
    splitName(pattern, patternBase, patternExt);
    return matchesFields(patternBase, patternExt, name);
}

int findFirst(std::string_view pattern, std::uint8_t attr, SearchRec& rec) {
    pattern = pattern.substr(0, pattern.find('\0'));
    std::size_t cut = pattern.find_last_of("\\:");
    std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
    auto s = std::make_shared<SearchState>();
    std::string directory = dosworld::fullPath(pattern.substr(0, nameStart));
    if (directory.back() != '\\') directory.push_back('\\');
    if (dosworld::resolve(directory, s->hostDirectory) != 0) return ErrPathNotFound;
    for (char c : pattern.substr(nameStart)) s->pattern.push_back(dospath::upperAscii(c));
    s->matchesAll = s->pattern == "*.*";
    // A search of every entry looks at each of them: their statuses are
    // taken as the folder is read, when it is read anew.
    s->listing = dospath::listingOf(s->hostDirectory, s->matchesAll ? &s->statuses : nullptr);
    if (!s->listing) return ErrPathNotFound;
    s->directoryFd = open(s->hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s->directoryFd < 0) return ErrPathNotFound;
    s->dosDirectory = expandPath(directory);
    splitName(s->pattern, s->patternBase, s->patternExt);
    s->mask = attr;
    s->dotsLeft = s->dosDirectory.size() > 3 ? 2 : 0;  // a drive root has no "." and ".."
    rec.state = std::move(s);
    return step(rec);
}

int findNext(SearchRec& rec) {
    if (!rec.state || !rec.state->listing) return ErrNoMoreFiles;
    return step(rec);
}

std::size_t searchSize(const SearchRec& rec) {
    if (!rec.state || !rec.state->listing) return 0;
    return rec.state->listing->size() + (rec.state->dosDirectory.size() > 3 ? 2 : 0);
}

std::string_view foundHostName(const SearchState& search, std::uint32_t place) {
    return search.listing->hostOf(place - 1);
}

std::string_view searchedHostDirectory(const SearchState& search) {
    return search.hostDirectory;
}

std::string_view listedHostName(const SearchState& search, std::string_view dosName) {
    if (!search.listing) return {};
    const std::optional<dospath::ListedName> entry = search.listing->find(dosName);
    return entry ? entry->host : std::string_view();
}

int directoryStatus(std::string_view path) {
    std::string host;
    if (int error = dosworld::resolve(path, host); error != 0) return error;
    int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ErrPathNotFound : dosworld::dosError(errno);
    close(fd);
    return 0;
}

std::uint8_t getAttributes(std::string_view path) {
    bool fresh = lastFound.operation == dosworld::operationCount();
    if (fresh && path == lastFound.dosPath) return lastFound.attr;
    std::string full = expandPath(path);
    if (fresh && full == lastFound.dosPath) return lastFound.attr;
    std::string host;
    if (dosworld::resolve(path, host) != 0) return 0;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return 0;
    std::string_view name =
        full.size() > 3 ? std::string_view(host).substr(host.rfind('/') + 1) : std::string_view();
    return attributesOf(dospath::ListedStatuses::kindOf(st.st_mode),
                        !name.empty() && name[0] == '.' && name != "." && name != "..");
}
