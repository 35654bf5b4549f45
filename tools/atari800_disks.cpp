#include "tools/atari800_disks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace atari800 {

namespace {

constexpr std::size_t AtrHeaderSize = 16;
constexpr long long ProRecord = 128 + 12;  // a .PRO sector: 12 bytes of status, 128 of data

bool isPowerOfTwo(long long n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// A raw sector dump (XFD) is what atari800 makes of any file of whole
// 128-byte sectors that it does not first take for something else by its
// first bytes or its size: a program, a BASIC file or listing, a saved
// state, a cartridge, a tape. Those are no disk, and KOLVE's .XFD names
// do not change how atari800 reads them.
std::string whyNoRawDisk(const std::uint8_t* head, long long size) {
    if (size == 0 || size % 128 != 0)
        return "no disk image (its size is no whole number of sectors)";
    if (head[0] == 0xFF && head[1] == 0xFF && (head[2] != 0xFF || head[3] != 0xFF))
        return "an Atari program, not a disk";
    if (head[0] == 0 && head[1] == 0 && (head[2] != 0 || head[3] != 0))
        return "a BASIC program, not a disk";
    if (head[0] >= '0' && head[0] <= '9' && ((head[1] >= '0' && head[1] <= '9') || head[1] == ' '))
        return "a BASIC listing, not a disk";
    if (std::memcmp(head, "ATAR", 4) == 0) return "a saved atari800 state, not a disk";
    if (std::memcmp(head, "CART", 4) == 0) return "a cartridge, not a disk";
    if (std::memcmp(head, "FUJI", 4) == 0) return "a tape image, not a disk";
    if (size >= 4 * 1024 && (isPowerOfTwo(size) || size == 40 * 1024))
        return "of a cartridge's size, which atari800 takes for one";
    if (static_cast<long long>(head[1]) * 128 == size) return "a boot tape, as atari800 reads it";
    return {};
}

}  // namespace

std::string whyNoDisk(const std::string& hostPath) {
    struct stat about {};
    if (stat(hostPath.c_str(), &about) != 0)
        return errno == ENOENT ? "not found" : std::strerror(errno);
    if (S_ISDIR(about.st_mode)) return "a folder, not a disk image";
    if (!S_ISREG(about.st_mode)) return "not a file";
    const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
    std::uint8_t head[AtrHeaderSize] = {};
    const ssize_t got = read(fd, head, sizeof head);
    close(fd);
    if (got < 4) return "no disk image (too short)";
    const long long size = about.st_size;

    if (head[0] == 0x96 && head[1] == 0x02) {
        if (got < static_cast<ssize_t>(AtrHeaderSize)) return "an ATR cut short in its header";
        const int sectorSize = head[4] | (head[5] << 8);
        if (sectorSize != 128 && sectorSize != 256)
            return "an ATR of " + std::to_string(sectorSize) +
                   "-byte sectors, which atari800 cannot read";
        return {};
    }
    // DCM, ATX and gzip-packed images are disks that atari800 unpacks itself.
    if (head[0] == 0xF9 || head[0] == 0xFA) return {};
    if (std::memcmp(head, "AT8X", 4) == 0) return {};
    if (head[0] == 0x1F && head[1] == 0x8B) return {};
    if ((size - 16) % ProRecord == 0 && head[0] * 256 + head[1] == (size - 16) / ProRecord &&
        head[2] == 'P')
        return {};
    return whyNoRawDisk(head, size);
}

}  // namespace atari800
