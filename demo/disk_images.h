#pragma once
// The sample disk images of the demo world, and the reading of an ATR
// header that the stand-in tools report.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

using Bytes = std::vector<std::uint8_t>;

// AtrDos2 is a single-density ATR laid out by Atari DOS 2.0S, with a few
// files in its directory.
enum class ImageKind { AtrSingle, AtrEnhanced, AtrDouble, Xfd, ProSingle, ProEnhanced, AtrDos2 };

constexpr std::size_t AtrHeaderSize = 16;
constexpr std::uint8_t AtrSignature0 = 0x96;
constexpr std::uint8_t AtrSignature1 = 0x02;
constexpr long SingleSectors = 720;
constexpr long EnhancedSectors = 1040;
// Double density keeps the three boot sectors at 128 bytes.
constexpr long ShortBootSectors = 3;

// The whole file: header (for ATR and PRO) and sector data, each sector of
// a PRO image in a record after its 12 bytes of status. Every sector
// carries `title` and its number, so a tool that shows sectors shows whose
// disk it is; sector 1 is a minimal boot sector.
Bytes makeImage(ImageKind kind, std::string_view title);
// The file size makeImage gives for a kind.
std::size_t imageSize(ImageKind kind);

struct AtrHeader {
    bool valid = false;    // the signature is there
    long paragraphs = 0;   // data size / 16, from the low and high words
    int sectorSize = 0;    // 128 or 256
    long dataBytes = 0;    // paragraphs * 16
    long sectorCount = 0;  // derived from dataBytes and sectorSize
    std::string density;   // "single density", "enhanced density", ...
};
// Reads the first 16 bytes of an ATR file; `valid` false when they are fewer
// or the signature is missing.
AtrHeader readAtrHeader(const std::uint8_t* bytes, std::size_t count);

}  // namespace demo
