// Any bytes as a disk image: the readers of the facts and the directory
// must never crash, read only inside the image, and give printable lines.
// The first byte picks the name's extension and how the rest is seen: as
// the whole file; repeated over an image of a size the next three bytes
// give; or as patches on an ATR of zeros (bit 3), so that short inputs reach
// the VTOC, the directory sectors, the sector maps and the folders of a tree
// far into a disk.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "disk/disk_image.h"

namespace {

// The input repeated to `size` bytes.
class RepeatedSource final : public ByteSource {
  public:
    RepeatedSource(const std::uint8_t* data, std::size_t count, std::uint64_t size)
        : data_(data), count_(count), size_(size) {}
    std::uint64_t size() const override { return size_; }
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t length) override {
        if (offset >= size_) return 0;
        length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
        // Up to one whole period from the input, then the bytes already
        // copied, doubling: a long read of a short input is a few copies.
        std::size_t done = 0;
        while (done < length && done < count_) {
            const std::size_t at = static_cast<std::size_t>((offset + done) % count_);
            const std::size_t run = std::min(length - done, count_ - at);
            std::memcpy(out + done, data_ + at, run);
            done += run;
        }
        while (done < length) {
            const std::size_t period = done / count_ * count_;
            const std::size_t run = std::min(length - done, period);
            std::memcpy(out + done, out + done - period, run);
            done += run;
        }
        return length;
    }

  private:
    const std::uint8_t* data_;
    std::size_t count_;
    std::uint64_t size_;
};

// An ATR of up to 2,880 zero sectors of 128 or 256 bytes (boot sectors at 128),
// with patches written over it: each a sector number, a length and the
// bytes at the start of that sector.
class PatchedSource final : public ByteSource {
  public:
    PatchedSource(const std::uint8_t* data, std::size_t count) {
        if (count < 3) return;
        // Up to a disk of 720K: the large disks are the repeated images'
        // part, and a patched one of zeros would be read whole as blank.
        sectors_ = (data[0] | (data[1] << 8)) % (MostSectors + 1);
        size_ = (data[2] & 1) ? 256 : 128;
        for (std::size_t at = 3; at + 3 <= count;) {
            const long sector = data[at] | (data[at + 1] << 8);
            const std::size_t length = std::min<std::size_t>(data[at + 2], count - at - 3);
            patches_.push_back({offsetOf(sector), data + at + 3, length});
            at += 3 + length;
        }
        const std::uint64_t paragraphs = (total() - 16) / 16;
        header_[0] = 0x96, header_[1] = 0x02;
        header_[2] = paragraphs & 0xFF, header_[3] = (paragraphs >> 8) & 0xFF;
        header_[4] = size_ & 0xFF, header_[5] = size_ >> 8, header_[6] = (paragraphs >> 16) & 0xFF;
    }
    std::uint64_t size() const override { return total(); }
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t length) override {
        if (offset >= total()) return 0;
        length = static_cast<std::size_t>(std::min<std::uint64_t>(length, total() - offset));
        std::memset(out, 0, length);
        const auto overlay = [&](std::uint64_t from, const std::uint8_t* bytes, std::size_t count) {
            const std::uint64_t begin = std::max(from, offset);
            const std::uint64_t end = std::min(from + count, offset + length);
            if (begin < end)
                std::memcpy(out + (begin - offset), bytes + (begin - from), end - begin);
        };
        overlay(0, header_, sizeof header_);
        for (const Patch& patch : patches_) overlay(patch.at, patch.bytes, patch.count);
        return length;
    }

  private:
    static constexpr long MostSectors = 2880;
    struct Patch {
        std::uint64_t at;
        const std::uint8_t* bytes;
        std::size_t count;
    };
    long sectors_ = 0;
    unsigned size_ = 128;
    std::uint8_t header_[16] = {};
    std::vector<Patch> patches_;

    std::uint64_t offsetOf(long sector) const {
        if (sector < 1) return 0;
        if (size_ == 128 || sector <= 3) return 16 + (sector - 1) * 128ULL;
        return 16 + 384 + (sector - 4) * 256ULL;
    }
    std::uint64_t total() const {
        return sectors_ < 1 ? 16 : offsetOf(sectors_) + (sectors_ <= 3 ? 128 : size_);
    }
};

// Checks every call the readers make against the image's bounds.
class CheckedSource final : public ByteSource {
  public:
    explicit CheckedSource(ByteSource& inner) : inner_(inner) {}
    std::uint64_t size() const override { return inner_.size(); }
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t length) override {
        const std::size_t got = inner_.read(offset, out, length);
        if (got > length || (got > 0 && offset + got > inner_.size())) std::abort();
        return got;
    }

  private:
    ByteSource& inner_;
};

void check(ByteSource& image, std::string_view extension) {
    CheckedSource source(image);
    DiskFacts facts = readDiskFacts(source, extension);
    if (facts.layout.readable && facts.layout.sectorCount <= 0) std::abort();
    DiskDirectory directory = readDiskDirectory(source, facts.layout);
    for (const std::string& line : diskReportLines(std::move(facts), std::move(directory), 3))
        for (char c : line)
            if (c < 0x20 || c > 0x7E) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const char* const extensions[] = {".ATR", ".XFD", ".PRO", ".ATX"};
    const std::string_view extension = extensions[data[0] & 3];
    if ((data[0] & 0x0C) == 0x08) {
        PatchedSource image(data + 1, size - 1);
        check(image, extension);
        return 0;
    }
    if ((data[0] & 4) == 0 || size < 5) {
        MemorySource image({data + 1, size - 1});
        check(image, extension);
        return 0;
    }
    const std::uint64_t imageSize = data[1] | (data[2] << 8) | (data[3] << 16) |
                                    (static_cast<std::uint64_t>(data[0] >> 3) << 24);
    RepeatedSource image(data + 4, size - 4, imageSize);
    check(image, extension);
    return 0;
}
