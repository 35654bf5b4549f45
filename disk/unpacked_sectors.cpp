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
    if (numbers_.empty()) {
        const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(sectorSize_), 0);
        return add(number, zeros.data());
    }
    numbers_.push_back(number);
    at_.push_back(at_.back());
    knownUpTo(number);
}

std::size_t UnpackedSectors::read(std::uint64_t offset, std::uint8_t* out, std::size_t length) {
    const auto size = static_cast<std::uint64_t>(sectorSize_);
    std::size_t done = 0;
    while (done < length && offset + done < this->size()) {
        const std::uint64_t at = offset + done;
        const long number = static_cast<long>(at / size) + 1;
        const std::size_t within = static_cast<std::size_t>(at % size);
        const std::size_t run = std::min<std::size_t>(length - done, sectorSize_ - within);
        const auto found = std::lower_bound(numbers_.begin(), numbers_.end(), number);
        if (found != numbers_.end() && *found == number)
            std::memcpy(out + done, bytes_.data() + at_[found - numbers_.begin()] + within, run);
        else
            std::memset(out + done, 0, run);
        done += run;
    }
    return done;
}
