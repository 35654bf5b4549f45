// The stamp of a folder's listing: what tells, with one look at the folder
// itself and no read of its entries, that an entry was added, removed or
// renamed since the stamp was taken.
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"

namespace {

// A folder that changed this recently may change again within the same
// tick of its file system's clock without its stamp showing it. A stamp
// with no fraction of a second comes from a clock of whole seconds (2 s on
// FAT); the others tick in milliseconds.
bool settled(const timespec& stamp) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const double age =
        double(now.tv_sec - stamp.tv_sec) + double(now.tv_nsec - stamp.tv_nsec) / 1e9;
    return age > (stamp.tv_nsec == 0 ? 2.5 : 0.05);
}

// FNV-1a over the fields, eight bytes at a time.
std::uint64_t mixed(std::uint64_t hash, std::uint64_t value) {
    for (int i = 0; i < 8; ++i, value >>= 8) hash = (hash ^ (value & 0xFF)) * 0x100000001B3ULL;
    return hash;
}

}  // namespace

std::uint64_t folderStamp(std::string_view dosDirectory) {
    const std::string host = hostPathOf(dosDirectory);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FolderNotThere;
    if (!settled(st.st_mtim) || !settled(st.st_ctim)) return FolderJustChanged;
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (std::uint64_t field :
         {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
          std::uint64_t(st.st_nlink), std::uint64_t(st.st_mtim.tv_sec),
          std::uint64_t(st.st_mtim.tv_nsec), std::uint64_t(st.st_ctim.tv_sec),
          std::uint64_t(st.st_ctim.tv_nsec)})
        hash = mixed(hash, field);
    // The few values with a meaning of their own are never a folder's stamp.
    return hash <= FolderJustChanged ? hash + FolderJustChanged + 1 : hash;
}
