// ATX images written track by track: their creator, density and tracks,
// the weak and long sectors a protection checks, and a track record that
// leaves the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "tests/support/packed_images.h"

namespace {

using testdisk::AtxDisk;
using testdisk::Bytes;

// Builds ATX images in memory, gives them to the disk reader and compares the lines it reports.
// Both tests go through this helper, which passes the extension .ATR, so the ATX answer has to
// come from the image's own bytes. It also expects an unreadable layout for each image, whole or
// damaged: the disk is described but not read by sector. One test varies creator, density and odd
// sectors; the other damages a good image and checks where the tracks stop.
std::vector<std::string> facts(const Bytes& image) {
    MemorySource source(image);
    const DiskFacts facts = readDiskFacts(source, ".ATR");
    EXPECT_FALSE(facts.layout.readable) << "an ATX is not read as sectors";
    return facts.lines;
}

TEST(AtxImage, TheHeaderAndTracksTellTheDiskApart) {
    // A plain track has 18 sectors in single and double density and 26 in enhanced: 40 x 18 = 720,
    // 40 x 26 = 1040.
    AtxDisk single = testdisk::plainAtx(0, 40);
    AtxDisk enhanced = testdisk::plainAtx(1, 40);
    enhanced.creator = 0x10;
    enhanced.creatorVersion = 1;
    AtxDisk protectedDisk = testdisk::plainAtx(0, 40);
    protectedDisk.tracks[5].sectors[3].weak = true;
    protectedDisk.tracks[20].sectors[0].weak = true;
    // Length code n means 128 << n bytes, and a sector is long only when that exceeds its
    // density's own size. Code 1 is therefore long here but not on the double density disk below.
    protectedDisk.tracks[20].sectors[1].lengthCode = 1;  // 256 bytes on a 128-byte track
    protectedDisk.tracks[30].sectors[2].lengthCode = 0;  // its own length: not long
    protectedDisk.tracks[30].sectors.push_back({7});     // a duplicate sector
    AtxDisk doubleDisk = testdisk::plainAtx(2, 40);
    doubleDisk.creator = 0x42;
    doubleDisk.tracks[1].sectors[0].lengthCode = 1;  // 256: a double density sector's own
    doubleDisk.tracks[2].sectors[0].lengthCode = 3;  // 1,024
    struct Case {
        const char* name;
        AtxDisk disk;
        std::vector<std::string> lines;
    };
    // The duplicate sector is counted too, 720 + 1 = 721. One nonzero count is enough to have both
    // spelled out, so "none weak or long" needs both to be zero.
    const std::vector<Case> cases = {
        {"single density by FX8",
         single,
         {"ATX image (AT8X, version 1.1), made by creator 02h FX8, version 3",
          "single density, 40 tracks, 720 sectors, none weak or long"}},
        {"enhanced density by WH2PC",
         enhanced,
         {"ATX image (AT8X, version 1.1), made by creator 10h WH2PC, version 1",
          "enhanced density, 40 tracks, 1040 sectors, none weak or long"}},
        {"weak and long sectors",
         protectedDisk,
         {"ATX image (AT8X, version 1.1), made by creator 02h FX8, version 3",
          "single density, 40 tracks, 721 sectors, 2 weak sectors, 1 long sector"}},
        {"double density by an unknown creator",
         doubleDisk,
         {"ATX image (AT8X, version 1.1), made by creator 42h, version 3",
          "double density, 40 tracks, 720 sectors, 0 weak sectors, 1 long sector"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(facts(testdisk::atxImage(c.disk)), c.lines);
    }
}

TEST(AtxImage, ATrackThatLeavesTheFileEndsTheTracks) {
    const Bytes whole = testdisk::atxImage(testdisk::plainAtx(0, 3));
    // The first track record follows the 48-byte header and starts with its own length, low byte
    // first; the second record starts where that length ends.
    const std::size_t second = 48 + (whole[48] | (whole[49] << 8));
    struct Case {
        const char* name;
        std::size_t cut;     // the file's new length; 0 keeps it
        std::size_t sizeAt;  // a record or header field set to `size`; 0 none
        std::uint32_t size;
        std::vector<std::string> lines;  // after the first
    };
    const std::string fileSize = std::to_string(whole.size());
    // Only the cut changes the file's size, so only that case expects the line about the header's
    // size. A record of length 0 must end the tracks, as following it would never move on.
    const std::vector<Case> cases = {
        {"cut inside its second track",
         second + 40,
         0,
         0,
         {"single density, 1 track, 18 sectors, none weak or long",
          "Header says " + fileSize + " bytes, the file holds " + std::to_string(second + 40) +
              " bytes",
          "The track record at byte " + std::to_string(second) +
              " runs past the end of the file: the tracks end here"}},
        {"a record of no length",
         0,
         second,
         0,
         {"single density, 1 track, 18 sectors, none weak or long",
          "The track record at byte " + std::to_string(second) +
              " runs past the end of the file: the tracks end here"}},
        {"tracks inside the header",
         0,
         28,
         16,
         {"single density, 0 tracks, 0 sectors, none weak or long",
          "The header puts the tracks at byte 16, inside itself"}},
        {"a chunk past its track",
         0,
         48 + 32,
         5000,
         {"single density, 1 track, 18 sectors, none weak or long",
          "The track record at byte 48 has a chunk that runs past its end: the tracks end here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = whole;
        if (c.cut) image.resize(c.cut);
        // Low byte first, over four bytes: 5000 (1388h) is stored as 88 13 00 00.
        if (c.sizeAt)
            for (int i = 0; i < 4; ++i)
                image[c.sizeAt + i] = static_cast<std::uint8_t>(c.size >> (8 * i));
        const std::vector<std::string> lines = facts(image);
        // Without a first line, begin() + 1 below would step past the end.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines);
    }
}

}  // namespace
