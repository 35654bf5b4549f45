// The facts of an image from its bytes alone: each kind of file, each
// header, and the few bytes the readers ask of a large image.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "tests/support/atari_disk.h"
#include "tests/support/packed_images.h"

namespace {

using testdisk::Bytes;
using testdisk::Disk;

// Makes a file of the given start followed by zeros. The larger of the two sizes is taken, so a
// size smaller than the start cannot make the copy run past the end of the vector.
Bytes header(std::initializer_list<std::uint8_t> start, std::size_t size) {
    Bytes bytes(std::max(size, start.size()), 0);
    std::copy(start.begin(), start.end(), bytes.begin());
    return bytes;
}

// The header's two counts differ in byte order: records stand high byte first at bytes 0 and 1,
// sectors low byte first at bytes 6 and 7. 720 is 02D0h, so the file starts 02 D0 'P' '3' 00 00 D0
// 02. recordsHeld sets the real length, 140 bytes a record after the 16-byte header, so that a
// case can make the file contradict its header.
Bytes pro(unsigned records, unsigned sectors, std::size_t recordsHeld) {
    Bytes bytes =
        header({static_cast<std::uint8_t>(records >> 8), static_cast<std::uint8_t>(records & 0xFF),
                'P', '3', 0, 0, static_cast<std::uint8_t>(sectors & 0xFF),
                static_cast<std::uint8_t>(sectors >> 8)},
               16 + recordsHeld * 140);
    return bytes;
}

// Several cases carry a name that does not fit their bytes, to show that the content decides what
// a file is called. In the PRO case with 700 records held, the file has 700 x 140 = 98000 bytes
// after its header, against the 720 records claimed.
TEST(DiskFacts, EachKindOfFileIsNamedWithWhatItsHeaderSays) {
    struct Case {
        const char* name;
        std::function<Bytes()> image;
        const char* extension;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"PRO image",
         [] { return pro(720, 720, 720); },
         ".PRO",
         {R"(PRO image: header P3, 720 records, 720 sectors)",
          R"(12-byte status records, one per sector)"}},
        {"PRO image with phantom sectors",
         [] { return pro(722, 720, 722); },
         ".PRO",
         {R"(PRO image: header P3, 722 records, 720 sectors)",
          R"(12-byte status records; 2 phantom sectors beyond the 720)"}},
        {"PRO header disagreeing with the file",
         [] { return pro(720, 720, 700); },
         ".PRO",
         {R"(PRO image: header P3, 720 records, 720 sectors)",
          R"(Header says 720 records of 140 bytes, the file holds 98000 bytes)"}},
        {"ATX behind an ATR name",
         [] { return testdisk::atxImage(testdisk::plainAtx(1, 40)); },
         ".ATR",
         {R"(ATX image (AT8X, version 1.1), made by creator 02h FX8, version 3)",
          R"(enhanced density, 40 tracks, 1040 sectors, none weak or long)"}},
        {"DCM behind an ATR name, its header alone",
         [] {
             // 21h combines the density bits 20h with pass number 1. The zeros that follow are
             // read as the first sector number, and 0 lies outside 1 to 9999, so unpacking ends
             // before it has a single sector.
             return header({0xFA, 0x21}, 300);
         },
         ".ATR",
         {R"(DCM archive (FAh, one file), pass 1)", R"(double density (720 x 256))",
          R"(Pass 1 gives sector 0, where a disk's sectors are 1 to 9999: the rest is not read)",
          R"(No sector could be unpacked: the directory is not read)"}},
        {"gzip behind an XFD name",
         [] {
             return header({0x1F, 0x8B, 8}, 100);
         },
         ".XFD",
         {R"(gzip-compressed file (1F 8B): unpack it to see the image)"}},
        {"other bytes behind an ATR name",
         [] {
             // Four bytes are quoted in the message, the fourth being the first of the zeros that
             // header() fills in.
             return header({'M', 'Z', 0x90}, 500);
         },
         ".ATR",
         {R"(ATR header expected (96 02), found 4D 5A 90 00)"}},
        {"XFD of no whole number of sectors",
         [] {
             // An XFD has no signature, which leaves its length as the thing to check: 1000 is 7 x
             // 128 + 104, so not a whole number of sectors.
             return header({0, 3}, 1000);
         },
         ".XFD",
         {R"(XFD expected (a whole number of 128-byte sectors), found 1000 bytes)"}},
        {"empty file", [] { return Bytes(); }, ".ATR", {R"(Empty file: no image)"}},
        {"ATR header cut short",
         [] {
             // The signature is right but 9 bytes cannot hold the 16-byte header, so the length
             // must be checked before the other fields are used.
             return header({0x96, 0x02, 0x10}, 9);
         },
         ".ATR",
         {R"(ATR header expected (16 bytes), found 9 bytes)"}},
        {"ATR of sectors of 100 bytes",
         [] {
             // Bytes 2 and 3 are the paragraph count, low byte first: 0100h = 256, or 4096 bytes.
             // With the header that makes 4112, the file's true length, so the sector size of 100
             // is the one thing wrong.
             return header({0x96, 0x02, 0, 1, 100}, 4112);
         },
         ".ATR",
         {R"(ATR image: header 96 02, 256 paragraphs (4096 bytes), sectors of 100)",
          R"(Sector size expected 128, 256 or 512 bytes, found 100)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes image = c.image();
        MemorySource source(image);
        const DiskFacts facts = readDiskFacts(source, c.extension);
        EXPECT_EQ(facts.lines, c.lines);
        // None of these images gives a layout to address sectors by, so a caller must not go on to
        // the directory as if it had one.
        EXPECT_FALSE(facts.layout.readable) << "no sectors to read in these";
    }
}

// Counts what the readers ask of an image.
class CountingSource final : public ByteSource {
  public:
    explicit CountingSource(const Bytes& bytes) : inner_(bytes) {}
    std::uint64_t size() const override { return inner_.size(); }
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t length) override {
        // Counts what was asked for, not what came back, so a reader that requests far too much is
        // caught even when the source is short. The total runs on over all reads from this source.
        bytesAsked += length;
        return inner_.read(offset, out, length);
    }
    std::size_t bytesAsked = 0;

  private:
    MemorySource inner_;
};

// Both readers work through one counting source, so the limit at the end covers the facts and the
// directory together.
TEST(DiskFacts, LargeImagesAreNamedAndReadOnlyWhereNeeded) {
    struct Case {
        const char* name;
        int sectorSize;
        long sectors;
        bool fullBoot;
        const char* density;
    };
    // 65535 is the largest number a 16-bit sector field can hold. That image has 65535 x 256 - 384
    // bytes of sectors, or 1048536 paragraphs, so its header also needs more than 16 bits for the
    // size.
    const Case cases[] = {
        {"double-sided double density", 256, 1440, false,
         "double-sided double density (1440 x 256), 360K, called quad by MyDOS"},
        {"double-sided double density, 80 tracks", 256, 2880, false,
         "double-sided double density of 80 tracks (2880 x 256), 720K"},
        {"16 MB hard disk", 256, 65535, false, "hard disk, 65535 sectors of 256"},
        {"hard disk of 512-byte sectors, all at full length", 512, 4000, true,
         "hard disk, 4000 sectors of 512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Disk disk = testdisk::blankDisk(c.sectorSize, c.sectors);
        testdisk::layOutDos2(disk, 3, static_cast<unsigned>(c.sectors - 20), 100,
                             {{"BIG", "DAT", 300, 0x42}});
        // The 512-byte disk keeps its boot sectors at full length; the 256-byte ones store the
        // first three at 128 bytes.
        const Bytes image = testdisk::atrImage(disk, c.fullBoot);
        CountingSource source(image);
        const DiskFacts facts = readDiskFacts(source, ".ATR");
        // An assertion that ends the test, because the next line indexes the second fact and would
        // read past the end of a shorter list. The check on the sections below is there for the
        // same reason.
        ASSERT_GE(facts.lines.size(), 2u);
        // Only the start is compared, as the line may go on, for example with how the boot sectors
        // are stored.
        EXPECT_EQ(facts.lines[1].substr(0, std::string(c.density).size()), c.density);
        const DiskDirectory directory = readDiskDirectory(source, facts.layout);
        ASSERT_EQ(directory.sections.size(), 1u);
        EXPECT_EQ(directory.sections[0].entries.size(), 1u);
        // The header, sector 1, the VTOC and the directory's sectors: a few
        // kilobytes, however large the image.
        EXPECT_LT(source.bytesAsked, 12u * 1024) << "of " << image.size() << " bytes";
    }
}

}  // namespace
