#pragma once
// The DOS-to-host path translation, shared by the launcher, the stand-in
// tools and kolve-path: the drive map of KOLVE_DRIVES and the 8.3 names
// that DOS sees for host entries.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dospath {

struct DriveMap {
    // Host directory of drive d (1 = A: ... 26 = Z:), no trailing slash but
    // "/" itself; empty when the letter is not mapped.
    std::array<std::string, 27> root;
};

// "C=/home/me/atari;D=/media/cdrom". False, with a message naming the bad
// entry, when an entry is malformed.
bool parseDriveMap(std::string_view text, DriveMap& map, std::string& error);
std::string formatDriveMap(const DriveMap& map);

struct DosName {
    std::string dos;   // the 8.3 name DOS sees, upper case
    std::string host;  // the host entry's own name
    // The directory listing itself said that the entry is a directory (not
    // a link to one), so a search needs no look at its status.
    bool directory = false;
};
// The entries of one host directory with their 8.3 names ("." and ".."
// left out). An alias depends on its own host name alone, unless another
// name of the folder collides with it.
std::vector<DosName> dosNamesOf(const std::string& hostDirectory);
// The names a directory of these host entries gets, in host name order,
// without a look at the file system.
std::vector<DosName> dosNamesFor(std::vector<std::string> hostNames);

// A full DOS path ("C:\ATARI\IMAGES\GAME.ATR") to its host path: each part
// matched through the 8.3 names without regard to case, parts that do not
// exist kept as written, ".." never above the drive's root. Empty when the
// drive is not mapped.
std::string dosToHost(const DriveMap& map, std::string_view fullDosPath);
// The same below a host directory: the DOS parts of dosRest ("GAMES\\X.ATR")
// matched in it one by one, ".." never above it.
std::string dosToHostBelow(std::string hostDirectory, std::string_view dosRest);
// The drive roots with their symbolic links resolved, worked out once when
// many host paths are turned into DOS paths in a row.
struct RealRoots {
    bool known = false;
    DriveMap map;
};
// A host path to its full DOS path; empty when it lies on no mapped drive.
std::string hostToDos(const DriveMap& map, std::string_view hostPath,
                      RealRoots* realRoots = nullptr);
// A path as a tool finds it in its command tail, made a full DOS path: one
// without a drive ("kolve1.atr", "\GAMES\X.ATR") lies in the DOS directory of
// the host directory `workingDirectory`, as the tool's working directory is.
// Empty when that directory lies on no mapped drive.
std::string fullDosPath(const DriveMap& map, std::string_view path,
                        std::string_view workingDirectory);

// ---- Additions for the platform layer -------------------------------------

// True for a name DOS can hold as it stands (in any case): 1 to 8
// characters, optionally a dot and 1 to 3 more, all of them letters, digits
// or the punctuation DOS allows.
bool isValidDosName(std::string_view name);

// The 8.3 name a host name has wherever no other name collides with it
// (for a part of a host path that does not exist).
std::string dosNameAlone(std::string_view hostName);

// One entry of a listing, seen in the listing that holds it.
struct ListedName {
    std::string_view dos;    // the 8.3 name DOS sees, upper case
    std::string_view host;   // the host entry's own name, a zero behind its end
    bool directory = false;  // as the directory listing said
    bool hidden = false;     // the host name begins with a dot
};

// One directory's names, in DOS name order, with both lookups. An entry
// costs twenty bytes and its host name's own: a folder of a hundred
// thousand entries is a few megabytes.
struct Listing {
    std::size_t size() const { return entries.size(); }
    ListedName operator[](std::size_t i) const;
    // Entry i's host name alone.
    std::string_view hostOf(std::size_t i) const {
        return std::string_view(hostText).substr(entries[i].hostAt, entries[i].hostLength);
    }

    // The entry that answers to a DOS name in any case; none when none does.
    std::optional<ListedName> find(std::string_view dosName) const;
    // The entry of a host name; none when there is none.
    std::optional<ListedName> findHost(std::string_view hostName) const;

    struct Entry {
        std::uint32_t hostAt = 0;  // where the host name stands in hostText
        std::uint16_t hostLength = 0;
        char dos[12] = {};  // the 8.3 name, zero after its end
        bool directory = false;
        bool hidden = false;  // kept here: a scan never reads the name's text for it
    };
    std::vector<Entry> entries;  // in DOS name order
    std::string hostText;        // every host name, each ended by a zero
    // Indexes into entries in host name order, for findHost: sorted at its
    // first use, since the catalogue of a large folder never needs them.
    mutable std::vector<std::uint32_t> byHost;
};
// The status of each entry as the read of a listing found it, in the
// listing's order, for a caller that looks at every entry next: the entries
// are looked at in the folder's own order while the host has each at hand,
// not one by one afterwards in the order of their names. The statuses are
// kept in memory of their own, which a caller going through them in order
// hands back as it goes: they never add to the memory of what it makes of
// them.
class ListedStatuses {
  public:
    enum Kind : std::uint8_t {
        Missing = 0,  // gone, or a link to nothing
        Directory = 1,
        File = 2,        // an ordinary file
        Other = 3,       // a device, a pipe, a socket
        NoWriteBit = 4,  // added to the kind: nobody may write to it
    };
    // The kind of a status's st_mode.
    static std::uint8_t kindOf(unsigned mode);

    ListedStatuses() = default;
    ListedStatuses(ListedStatuses&& other) noexcept { *this = std::move(other); }
    ListedStatuses& operator=(ListedStatuses&& other) noexcept;
    ~ListedStatuses() { clear(); }

    bool empty() const { return count_ == 0; }
    std::uint8_t kind(std::size_t i) const { return kinds_[i]; }
    std::uint32_t bytes(std::size_t i) const { return sizes_[i]; }  // 0 for a directory
    // The statuses before entry i are not asked for again.
    void passedTo(std::size_t i);
    void clear();

    // Room for `count` statuses, each then set once.
    void make(std::size_t count);
    void set(std::size_t i, std::uint8_t kind, std::uint32_t bytes) {
        kinds_[i] = kind;
        sizes_[i] = bytes;
    }

  private:
    std::size_t count_ = 0;
    std::uint8_t* kinds_ = nullptr;   // the area's start
    std::uint32_t* sizes_ = nullptr;  // bytes, at most 4 GiB - 1; from a page in the area
    // Where each part's memory is still held, from a page's start on.
    char* kindsHeld_ = nullptr;
    char* sizesHeld_ = nullptr;
};

// The listing of a host directory, read in one pass or taken from the cache
// when the directory has not changed since; null when it cannot be read.
// The listing stays valid for as long as the pointer is held. With
// `statuses`, a listing read anew gives each entry's status too (a listing
// from the cache gives none: its entries' statuses may have changed since).
std::shared_ptr<const Listing> listingOf(const std::string& hostDirectory,
                                         ListedStatuses* statuses = nullptr);
// Drops every cached listing (after the layer itself changed a directory).
void forgetListings();

// Told as a listing begins (0) and of every entry it reads, with the
// count so far: 0 to go on, or an errno that makes the listing fail as a
// failing read would. Null: nobody is told.
using ListingObserver = int (*)(std::size_t entriesRead);
void setListingObserver(ListingObserver observer);

}  // namespace dospath
