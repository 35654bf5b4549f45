// Disk size and free space from the file system of a drive's host
// directory.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <climits>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"

namespace {

// The figures of the drive's file system; false for an absent drive or
// one whose directory is missing.
bool fileSystemOf(int drive, struct statvfs& fs) {
    if (drive == 0) drive = currentDrive();
    if (!dosworld::driveMapped(drive)) return false;
    const std::string& root = dosworld::driveMap().root[drive];
    struct stat st;
    if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return statvfs(root.c_str(), &fs) == 0;
}

// Like DOS on a large drive: at most 2,147,483,647.
std::int32_t capped(unsigned long long blocks, unsigned long long blockSize) {
    unsigned long long bytes = blocks * blockSize;
    if (blockSize != 0 && bytes / blockSize != blocks) return INT32_MAX;
    return bytes > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(bytes);
}

}  // namespace

std::int32_t diskSize(int drive) {
    struct statvfs fs;
    if (!fileSystemOf(drive, fs)) return -1;
    return capped(fs.f_blocks, fs.f_frsize);
}

std::int32_t diskFree(int drive) {
    struct statvfs fs;
    if (!fileSystemOf(drive, fs)) return -1;
    return capped(fs.f_bavail, fs.f_frsize);
}
