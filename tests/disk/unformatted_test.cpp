// A disk of zeros is a blank one; one byte anywhere makes it a disk with
// something on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/blank_image.h"
#include "disk/disk_image.h"
#include "tests/support/atari_disk.h"

namespace {

struct Reading {
    std::string_view fileSystem;
    std::vector<std::string> head;
};

Reading read(const std::string& image, std::string_view extension) {
    // The span borrows the bytes of `image` without copying them, so the string must outlive both
    // reads below. A temporary passed by a caller does, since it lasts until the call's full
    // expression ends.
    MemorySource source(
        std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
    const DiskFacts facts = readDiskFacts(source, extension);
    const DiskDirectory directory = readDiskDirectory(source, facts.layout);
    return {directory.fileSystem, directory.head};
}

TEST(Unformatted, EveryKindOfBlankDiskIsSaidToBeBlank) {
    struct Case {
        const char* name;
        DiskKind kind;
        bool header;
    };
    const Case cases[] = {
        {"single density ATR", DiskKind::Single, true},
        {"single density XFD", DiskKind::Single, false},
        {"enhanced density ATR", DiskKind::Enhanced, true},
        {"double density ATR, boot sectors at 128 bytes", DiskKind::Double, true},
        {"double-sided double density ATR", DiskKind::DoubleSided, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extension has to follow the header flag: an .XFD is bare sectors, while an .ATR
        // starts with a 16-byte header.
        const Reading reading =
            read(blankDiskImage(c.kind, false, c.header), c.header ? ".ATR" : ".XFD");
        EXPECT_EQ(reading.fileSystem, "unformatted");
        // Comparing the whole vector also fails on an extra line after this one.
        EXPECT_EQ(reading.head,
                  std::vector<std::string>{"Blank (unformatted): every sector is zero"});
    }
}

TEST(Unformatted, OneByteAnywhereMakesItABootDisk) {
    const std::string blank = blankDiskImage(DiskKind::Double, false);
    struct Case {
        const char* name;
        std::size_t at;  // in the file
    };
    // Offsets count the 16-byte header and three boot sectors of 128 bytes, so sector 4 starts at
    // 16 + 384 = 400 and boot sector 3 ends at 399: the two cases sit on either side of that
    // border.
    const Case cases[] = {
        {"the last byte of the last sector", blank.size() - 1},
        {"the first byte of sector 4", 16 + 3 * 128},
        {"a byte far inside", 16 + 100000},
        {"the last byte of boot sector 3", 16 + 3 * 128 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so exactly one byte differs from the blank image.
        std::string image = blank;
        image[c.at] = 0x01;
        const Reading reading = read(image, ".ATR");
        EXPECT_EQ(reading.fileSystem, "boot disk");
        // Stops here on an empty head, which the index below could not survive.
        ASSERT_FALSE(reading.head.empty());
        EXPECT_EQ(reading.head[0], "No file system found: a boot disk");
    }
}

// The header's bytes are no part of the disk; a file cut short is no
// blank disk but a damaged one.
TEST(Unformatted, OnlyTheSectorsCount) {
    std::string image = blankDiskImage(DiskKind::Single, false);
    image[8] = 0x55;  // a tool's byte in the header
    EXPECT_EQ(read(image, ".ATR").fileSystem, "unformatted");
    // Drops the last 128-byte sector but leaves the header as it was. The sector bytes that remain
    // are still zero, so only the missing length changes the answer.
    image.resize(image.size() - 128);
    EXPECT_EQ(read(image, ".ATR").fileSystem, "boot disk");
}

}  // namespace
