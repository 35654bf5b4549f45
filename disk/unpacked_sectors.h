#pragma once
// The sectors of a packed image unpacked in memory, as the source the
// directory readers read them from. Only the sectors that hold something
// are kept; a sector below the last one unpacked that the archive skipped
// reads as zeros, as the archive means it, and one past it cannot be read.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/disk_image.h"

class UnpackedSectors final : public ByteSource {
  public:
    explicit UnpackedSectors(int sectorSize) : sectorSize_(sectorSize) {}

    // Sector `number`, past every sector added before it.
    void add(long number, const std::uint8_t* bytes);
    // Sector `number` with the bytes of the one added last, kept once.
    void repeat(long number);
    // Every sector up to `number` is known: those not added are zeros.
    void knownUpTo(long number) { known_ = number > known_ ? number : known_; }
    long known() const { return known_; }
    std::size_t count() const { return numbers_.size(); }

    std::uint64_t size() const override {
        return static_cast<std::uint64_t>(known_) * static_cast<std::uint64_t>(sectorSize_);
    }
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t length) override;

  private:
    int sectorSize_;
    long known_ = 0;
    std::vector<long> numbers_;    // ascending
    std::vector<std::size_t> at_;  // where each one's bytes start in bytes_
    std::vector<std::uint8_t> bytes_;
};
