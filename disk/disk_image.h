#pragma once
// What is on an Atari disk image: the image's own facts and the disk's
// directory, read from a random-access source of bytes. The readers are
// pure: they never write, read only the sectors they need, and end any
// structure that points outside, loops or contradicts itself with a line
// that says so.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Bytes read in place: an image file, or memory in the tests.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // At most `length` bytes from `offset` into `out`; the count read, short
    // at the end or on a failure.
    virtual std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t length) = 0;
};

class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t length) override;

  private:
    std::span<const std::uint8_t> bytes_;
};

// Where the sectors of an image lie: in the image itself (an ATR or XFD),
// or unpacked in memory (a DCM archive).
struct SectorLayout {
    bool readable = false;
    std::uint64_t dataOffset = 0;  // 16 for an ATR
    int sectorSize = 128;
    long sectorCount = 0;
    bool shortBoot = false;          // sectors 1 to 3 stored at 128 bytes each
    ByteSource* unpacked = nullptr;  // the sectors, when not the image's bytes
};

// The source the layout's sectors are read from.
inline ByteSource& sectorSource(ByteSource& image, const SectorLayout& layout) {
    return layout.unpacked ? *layout.unpacked : image;
}

struct DiskFacts {
    std::vector<std::string> lines;
    SectorLayout layout;
    // Owns what layout.unpacked points at; shared, so that a copy of the
    // facts reads the same sectors.
    std::shared_ptr<ByteSource> unpacked = nullptr;
};

// The image's kind is told by its bytes; `extension` (".ATR", ".XFD",
// ".PRO") says what the name promises, for the line about a mismatch.
DiskFacts readDiskFacts(ByteSource& source, std::string_view extension);

// Sector `number` (from 1), 128 bytes for a short boot sector, else the
// sector size. False when it lies outside the disk or the image ends early.
bool readSector(ByteSource& source, const SectorLayout& layout, long number,
                std::vector<std::uint8_t>& out);

// The width of an entry cell: flag, 8.3 name, size.
constexpr int EntryWidth = 24;

// The entry cells of a directory, kept one after another in one text: a
// tree of thousands of entries grows one block, not one block an entry.
class EntryCells {
  public:
    // '*' locked, '-' deleted, ' ' neither; name and extension
    // blank-padded; the size right-aligned.
    void add(char flag, std::string_view name, std::string_view extension, std::string_view size);
    std::size_t size() const { return text_.size() / EntryWidth; }
    bool empty() const { return text_.empty(); }
    std::string_view operator[](std::size_t index) const {
        return std::string_view(text_).substr(index * EntryWidth, EntryWidth);
    }

  private:
    std::string text_;
};

// One directory: its title ("" for the root of a DOS 2 disk) and its
// entries, each a fixed-width cell.
struct DirectorySection {
    std::string title;
    EntryCells entries;
};

struct DiskDirectory {
    std::vector<std::string> head;  // the file system and its counts
    std::vector<DirectorySection> sections;
    std::vector<std::string> tail;  // free sectors, and why a reading stopped
    std::string_view fileSystem;    // the name of the reader that took the disk
};

// The directory as the first file system that knows the disk reads it.
DiskDirectory readDiskDirectory(ByteSource& source, const SectorLayout& layout);

// The facts, then the directory, as lines: the entries of a section stand
// `columns` to a line (a blank between two), in their order.
// Taken by value: a caller done with them moves them in, and their lines
// are moved on rather than copied.
std::vector<std::string> diskReportLines(DiskFacts facts, DiskDirectory directory, int columns);
