// Any bytes as a disk image: the readers of the facts and the directory
// must never crash, read only inside the image, and give printable lines.
// The first byte picks the name's extension and how the rest is seen: as
// the whole file, or repeated over an image of a size the next three bytes
// give, so that short inputs reach the VTOC, the directory sectors and the
// sector maps far into a disk.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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
        for (std::size_t done = 0; done < length;) {
            const std::size_t at = static_cast<std::size_t>((offset + done) % count_);
            const std::size_t run = std::min(length - done, count_ - at);
            std::memcpy(out + done, data_ + at, run);
            done += run;
        }
        return length;
    }

  private:
    const std::uint8_t* data_;
    std::size_t count_;
    std::uint64_t size_;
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
