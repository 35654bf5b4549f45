/*
 * Keeps sectors as two parallel lists, numbers and byte offsets, over one shared buffer. add and
 * repeat extend both lists and raise the known end. read stops at that end, finds its first sector
 * by binary search, then walks forward, so numbers must arrive in ascending order.
 */
#include "disk/unpacked_sectors.h"

#include <algorithm>
#include <cstring>

void UnpackedSectors::add(long number, const std::uint8_t* bytes) {
    numbers_.push_back(number);
    at_.push_back(bytes_.size());
    bytes_.insert(bytes_.end(), bytes, bytes + sectorSize_);
    knownUpTo(number);
}

void UnpackedSectors::repeat(long number) {
    // With nothing added yet there are no bytes to share, so a sector of zeros is stored for later
    // repeats.
    if (numbers_.empty()) {
        const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(sectorSize_), 0);
        return add(number, zeros.data());
    }
    numbers_.push_back(number);
    at_.push_back(at_.back());
    knownUpTo(number);
}

// A run of sectors the archive skipped is one run of zeros, however long.
std::size_t UnpackedSectors::read(std::uint64_t offset, std::uint8_t* out, std::size_t length) {
    const auto size = static_cast<std::uint64_t>(sectorSize_);
    const std::uint64_t end = std::min<std::uint64_t>(offset + length, this->size());
    if (offset >= end) return 0;
    // Sectors count from 1: with 128-byte sectors, offset 300 lies in sector 3, 44 bytes in.
    auto next =
        std::lower_bound(numbers_.begin(), numbers_.end(), static_cast<long>(offset / size) + 1);
    std::uint64_t at = offset;
    while (at < end) {
        const long number = static_cast<long>(at / size) + 1;
        while (next != numbers_.end() && *next < number) ++next;
        std::uint64_t runEnd = end;
        if (next != numbers_.end() && *next == number) {
            runEnd = std::min<std::uint64_t>(end, number * size);
            const std::size_t within = static_cast<std::size_t>(at % size);
            std::memcpy(out + (at - offset), bytes_.data() + at_[next - numbers_.begin()] + within,
                        static_cast<std::size_t>(runEnd - at));
        } else {
            // The gap ends where the next held sector starts: for sector 5 of 128 bytes, at 512.
            if (next != numbers_.end())
                runEnd = std::min<std::uint64_t>(end, static_cast<std::uint64_t>(*next - 1) * size);
            std::memset(out + (at - offset), 0, static_cast<std::size_t>(runEnd - at));
        }
        at = runEnd;
    }
    return static_cast<std::size_t>(end - offset);
}
