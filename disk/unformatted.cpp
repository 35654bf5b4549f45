// A disk whose every sector is zero: never formatted, with nothing to boot.
#include <algorithm>
#include <cstring>

#include "disk/file_system.h"

namespace {

// The largest disk an Atari can address: a larger image is no Atari disk,
// and reading it whole would be no quick look.
constexpr long MostSectors = 65535;
constexpr std::size_t ChunkBytes = 64 * 1024;

std::uint64_t dataBytes(const SectorLayout& layout) {
    const auto count = static_cast<std::uint64_t>(layout.sectorCount);
    const auto size = static_cast<std::uint64_t>(layout.sectorSize);
    if (layout.shortBoot) return 3 * 128 + (count - 3) * size;
    return count * size;
}

// Every byte the same as the one before it, and the first zero.
bool isZero(const std::uint8_t* bytes, std::size_t count) {
    return count == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

// The boot sector first, where a disk of any use differs at once; then the
// whole disk, a chunk at a time.
bool everySectorZero(ByteSource& source, const SectorLayout& layout) {
    std::vector<std::uint8_t> boot;
    if (layout.sectorCount > MostSectors || !readSector(source, layout, 1, boot) ||
        !isZero(boot.data(), boot.size()))
        return false;
    ByteSource& sectors = sectorSource(source, layout);
    std::vector<std::uint8_t> chunk(ChunkBytes);
    const std::uint64_t end = layout.dataOffset + dataBytes(layout);
    for (std::uint64_t at = layout.dataOffset; at < end; at += ChunkBytes) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, end - at));
        if (sectors.read(at, chunk.data(), length) != length || !isZero(chunk.data(), length))
            return false;
    }
    return true;
}

void readUnformatted(ByteSource&, const SectorLayout&, DiskDirectory& out) {
    out.head.push_back("Blank (unformatted): every sector is zero");
}

}  // namespace

const FileSystem Unformatted = {"unformatted", everySectorZero, readUnformatted};
