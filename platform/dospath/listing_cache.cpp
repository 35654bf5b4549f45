// The cache of directory listings that the path lookups share: a listing
// is kept while its directory is unchanged, within bounds, the least
// recently used going first.
#include <sys/stat.h>
#include <time.h>

#include <map>
#include <memory>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>  // malloc_trim
#endif

#include "platform/dospath/dos_path.h"
#include "platform/dospath/listing_read.h"

namespace dospath {

namespace {

// What identifies one state of a directory's content.
struct DirectoryStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    nlink_t links = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const DirectoryStamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && links == o.links &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool stampOf(const std::string& path, DirectoryStamp& stamp) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    stamp = {st.st_dev, st.st_ino, st.st_size, st.st_nlink, st.st_mtim, st.st_ctim};
    return true;
}

// A directory changed this recently may change again within the same tick
// of its file system's clock without its stamp showing it, so such a
// listing is not kept. A stamp with no fraction of a second comes from a
// clock of whole seconds (2 s on FAT); the others tick in milliseconds.
bool settled(const timespec& stamp) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    double age = double(now.tv_sec - stamp.tv_sec) + double(now.tv_nsec - stamp.tv_nsec) / 1e9;
    return age > (stamp.tv_nsec == 0 ? 2.5 : 0.05);
}

struct CachedListing {
    DirectoryStamp stamp;
    std::shared_ptr<const Listing> listing;
    unsigned long lastUsed = 0;
};

// Enough for the directories of a session's browsing, bounded in memory.
constexpr std::size_t CacheDirectories = 64;
constexpr std::size_t CacheNames = 100000;

// A directory this large holds a thousand names or more on most file
// systems.
constexpr off_t LargeDirectoryBytes = 64 * 1024;

void giveBackFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

struct ListingCache {
    std::map<std::string, CachedListing> listings;
    unsigned long uses = 0;
};

ListingCache& cache() {
    static ListingCache listings;
    return listings;
}

// The least recently used listing that may go to make room; end() when
// none may. A listing that someone outside the cache holds (the folder
// shown, a search under way) stays: dropped, it would only be read again
// at the next path through its folder, while its memory stays taken.
std::map<std::string, CachedListing>::iterator evictable(ListingCache& c, const std::string& kept) {
    auto oldest = c.listings.end();
    for (auto it = c.listings.begin(); it != c.listings.end(); ++it) {
        if (it->first == kept || it->second.listing.use_count() > 1) continue;
        if (oldest == c.listings.end() || it->second.lastUsed < oldest->second.lastUsed)
            oldest = it;
    }
    return oldest;
}

// Drops listings, least recently used first, until the cache is within its
// bounds or nothing more may go; the one just stored and those in use
// always stay.
void makeRoom(ListingCache& c, const std::string& kept) {
    std::size_t names = 0;
    for (const auto& [path, cached] : c.listings) names += cached.listing->size();
    while (c.listings.size() > CacheDirectories || names > CacheNames) {
        auto victim = evictable(c, kept);
        if (victim == c.listings.end()) return;
        names -= victim->second.listing->size();
        c.listings.erase(victim);
    }
}

}  // namespace

std::shared_ptr<const Listing> listingOf(const std::string& hostDirectory,
                                         ListedStatuses* statuses) {
    if (statuses) statuses->clear();
    DirectoryStamp stamp;
    if (!stampOf(hostDirectory, stamp)) return nullptr;
    ListingCache& c = cache();
    const unsigned long use = ++c.uses;
    auto it = c.listings.find(hostDirectory);
    if (it != c.listings.end() && it->second.stamp == stamp) {
        it->second.lastUsed = use;
        return it->second.listing;
    }
    // A large folder's listing takes megabytes, and making it as much again
    // for a moment: what is free is given back to the system before and
    // after, so that the peak is what is held, not what was held once.
    const bool large = stamp.size >= LargeDirectoryBytes;
    if (large) giveBackFreeMemory();
    std::shared_ptr<const Listing> listing = readListing(hostDirectory, statuses);
    if (large) giveBackFreeMemory();
    if (!listing) return nullptr;
    if (settled(stamp.modified) && settled(stamp.changed)) {
        c.listings[hostDirectory] = CachedListing{stamp, listing, use};
        makeRoom(c, hostDirectory);
    } else if (it != c.listings.end()) {
        c.listings.erase(it);
    }
    return listing;
}

void forgetListings() {
    cache().listings.clear();
}

}  // namespace dospath
