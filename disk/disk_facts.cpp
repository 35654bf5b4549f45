// The image's own facts: which kind of file it is, how its sectors lie, and
// whether its header agrees with its size.
#include <algorithm>
#include <array>
#include <cstring>

#include "disk/disk_image.h"
#include "disk/disk_text.h"
#include "disk/image_kinds.h"

namespace {

constexpr std::uint64_t AtrHeaderBytes = 16;
constexpr std::uint64_t ProRecordBytes = 140;  // 12-byte status and 128 bytes
constexpr std::uint64_t AtxHeaderBytes = 48;
constexpr long ShortBootBytes = 3 * 128;
constexpr long XfdLongestSingle = 1040L * 128;
// The largest disk an Atari DOS can address: 65,535 sectors of 256 bytes.
constexpr std::uint64_t LargestImage = 65535ULL * 512 + AtrHeaderBytes;

std::string byteCount(std::uint64_t bytes) {
    return formatLine("%llu bytes", static_cast<unsigned long long>(bytes));
}

std::string hexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += formatLine(i ? " %02X" : "%02X", bytes[i]);
    return text;
}

}  // namespace

// The sizes with a name of their own are matched first, so only counts above 2880 become a hard
// disk; any other size gets the plain line, as 2880 sectors of 512 do.
std::string densityName(int sectorSize, long count) {
    if (sectorSize == 128 && count == 720) return "single density (720 x 128)";
    if (sectorSize == 128 && count == 1040) return "enhanced density (1040 x 128)";
    if (sectorSize == 256 && count == 720) return "double density (720 x 256)";
    if (sectorSize == 256 && count == 1440)
        return "double-sided double density (1440 x 256), 360K, called quad by MyDOS";
    if (sectorSize == 256 && count == 2880)
        return "double-sided double density of 80 tracks (2880 x 256), 720K";
    if (count > 2880) return formatLine("hard disk, %ld sectors of %d", count, sectorSize);
    return formatLine("%ld sectors of %d bytes", count, sectorSize);
}

namespace {

// Reads shortBoot, so countSectors, and in readAtr the full-length correction too, must have run
// before this is called.
std::string bootNote(const SectorLayout& layout) {
    if (layout.sectorSize != 256) return "";
    return layout.shortBoot ? ", boot sectors 1-3 at 128 bytes"
                            : ", boot sectors 1-3 stored at 256 bytes";
}

// Sector count and boot layout of `dataBytes` of sectors; false when the
// size is no whole number of sectors.
bool countSectors(std::uint64_t dataBytes, SectorLayout& layout) {
    const auto size = static_cast<std::uint64_t>(layout.sectorSize);
    // With three 128-byte boot sectors, 183,936 bytes give 3 + (183,936 - 384) / 256 = 720
    // sectors. The same disk stored at full length is 184,320 bytes, which leaves a remainder of
    // 128 here and falls through to the plain division. No size can pass both tests, as 384 is not
    // a multiple of 256.
    if (size == 256 && dataBytes >= ShortBootBytes && (dataBytes - ShortBootBytes) % 256 == 0) {
        layout.shortBoot = true;
        layout.sectorCount = static_cast<long>(3 + (dataBytes - ShortBootBytes) / 256);
        return true;
    }
    // The count is rounded down and set even when the result is false, so the caller can still
    // describe and read the whole sectors.
    layout.sectorCount = static_cast<long>(dataBytes / size);
    return dataBytes % size == 0;
}

void readAtr(const std::uint8_t* h, std::uint64_t fileSize, DiskFacts& facts) {
    // The size is kept in units of 16 bytes, its low 16 bits in bytes 2 and 3 and the next 8 in
    // byte 6. Bytes E8 2C with byte 6 at 0 are 11,496 paragraphs, or 183,936 bytes.
    const std::uint64_t paragraphs = h[2] | (h[3] << 8) | (static_cast<std::uint64_t>(h[6]) << 16);
    const std::uint64_t headerBytes = paragraphs * 16;
    const int sectorSize = h[4] | (h[5] << 8);
    facts.lines.push_back(formatLine("ATR image: header 96 02, %llu paragraphs (%s), sectors of %d",
                                     static_cast<unsigned long long>(paragraphs),
                                     byteCount(headerBytes).c_str(), sectorSize));
    // Must come before countSectors, which divides by the sector size: a header giving 0 would
    // divide by zero.
    if (sectorSize != 128 && sectorSize != 256 && sectorSize != 512) {
        facts.lines.push_back(
            formatLine("Sector size expected 128, 256 or 512 bytes, found %d", sectorSize));
        return;
    }
    SectorLayout& layout = facts.layout;
    layout.dataOffset = AtrHeaderBytes;
    layout.sectorSize = sectorSize;
    const bool whole = countSectors(headerBytes, layout);
    // Cannot wrap below zero: readDiskFacts calls this only after reading at least 16 bytes.
    const std::uint64_t fileData = fileSize - AtrHeaderBytes;
    // The header counts the boot sectors at 128 bytes, the file holds them
    // at 256: the variant that stores them at full length.
    const bool fullBoot = layout.shortBoot && fileData == headerBytes + ShortBootBytes;
    // A header saying 183,936 bytes over 184,320 bytes of data is such a disk. Clearing shortBoot
    // makes readSector step evenly by 256 bytes, and the count becomes 184,320 / 256 = 720.
    if (fullBoot) {
        layout.shortBoot = false;
        layout.sectorCount = static_cast<long>(fileData / 256);
    }
    facts.lines.push_back(densityName(sectorSize, layout.sectorCount) + bootNote(layout));
    if (!whole)
        facts.lines.push_back(formatLine("Header size %s is no whole number of sectors",
                                         byteCount(headerBytes).c_str()));
    if (fileData < headerBytes)
        facts.lines.push_back(formatLine("Header says %s of sectors, the file holds only %s",
                                         byteCount(headerBytes).c_str(),
                                         byteCount(fileData).c_str()));
    else if (fileData > headerBytes && !fullBoot)
        facts.lines.push_back(formatLine("Header says %s of sectors, the file holds %s",
                                         byteCount(headerBytes).c_str(),
                                         byteCount(fileData).c_str()));
    else if (fullBoot)
        facts.lines.push_back("Header counts the boot sectors at 128 bytes, the file at 256");
    else
        facts.lines.push_back("Header size agrees with the file size");
    // A size that disagrees with the header is only reported; the disk stays readable, and
    // readSector fails for the sectors the file does not hold.
    layout.readable = layout.sectorCount > 0;
}

void readXfd(std::uint64_t fileSize, DiskFacts& facts) {
    SectorLayout& layout = facts.layout;
    // Without a header the size alone decides: up to 133,120 bytes, the enhanced density disk,
    // sectors are taken as 128 bytes, and anything longer as 256.
    layout.sectorSize = fileSize <= XfdLongestSingle ? 128 : 256;
    // The result can be ignored because isXfdSize has admitted only multiples of 128. At 256 bytes
    // a sector, such a size either divides evenly or is 128 over, which is the short boot layout.
    countSectors(fileSize, layout);
    facts.lines.push_back("XFD image: raw sectors, no header, " + byteCount(fileSize));
    facts.lines.push_back(densityName(layout.sectorSize, layout.sectorCount) + bootNote(layout));
    layout.readable = layout.sectorCount > 0;
}

void readPro(const std::uint8_t* h, std::uint64_t fileSize, DiskFacts& facts) {
    // The two counts have opposite byte orders: records are high byte first, sectors low byte
    // first, so 720 is 02 D0 here and D0 02 at byte 6.
    const unsigned records = (h[0] << 8) | h[1];
    const unsigned sectors = h[6] | (h[7] << 8);
    facts.lines.push_back(
        formatLine("PRO image: header P%c, %u records, %u sectors", h[3], records, sectors));
    const std::uint64_t data = fileSize - AtrHeaderBytes;
    const std::uint64_t held = data / ProRecordBytes;
    // Both tests are needed: a trailing part of a record would vanish in the division and leave
    // the counts equal.
    if (data % ProRecordBytes != 0 || held != records)
        facts.lines.push_back(formatLine("Header says %u records of 140 bytes, the file holds %s",
                                         records, byteCount(data).c_str()));
    else if (records > sectors)
        facts.lines.push_back(formatLine("12-byte status records; %u phantom sectors beyond the %u",
                                         records - sectors, sectors));
    else
        facts.lines.push_back("12-byte status records, one per sector");
}

bool isXfdSize(std::uint64_t size) {
    return size > 0 && size % 128 == 0 && size <= LargestImage;
}

// The line for a file that is none of the kinds: what its name promised.
std::string mismatch(std::string_view extension, const std::uint8_t* h, std::size_t got,
                     std::uint64_t size) {
    if (size == 0) return "Empty file: no image";
    const std::size_t shown = got < 4 ? got : 4;
    if (extension == ".XFD")
        return formatLine("XFD expected (a whole number of 128-byte sectors), found %s",
                          byteCount(size).c_str());
    if (extension == ".PRO")
        return "PRO header expected (P2 or P3 at byte 2), found " + hexBytes(h, shown);
    // A file of one byte, 96, also counts as a cut-off ATR header, since there is no second byte
    // to contradict it. At least one byte has been read here, because empty files returned above.
    if (got < AtrHeaderBytes && h[0] == 0x96 && (got < 2 || h[1] == 0x02))
        return formatLine("ATR header expected (16 bytes), found %llu bytes",
                          static_cast<unsigned long long>(size));
    return "ATR header expected (96 02), found " + hexBytes(h, shown);
}

}  // namespace

std::size_t MemorySource::read(std::uint64_t offset, std::uint8_t* out, std::size_t length) {
    // Checked first so that the subtraction below cannot wrap; a read that runs past the end is
    // shortened to the bytes left.
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::uint64_t>(length, bytes_.size() - offset);
    std::memcpy(out, bytes_.data() + offset, count);
    return count;
}

// Sectors are numbered from 1. The result is false for an unreadable layout, a number outside the
// disk or a read that comes up short; in the last case out has already been resized and may hold
// part of the sector, so callers must test the result before using it.
bool readSector(ByteSource& source, const SectorLayout& layout, long number,
                std::vector<std::uint8_t>& out) {
    // The lower bound also protects the conversion of number - 1 to an unsigned value below.
    if (!layout.readable || number < 1 || number > layout.sectorCount) return false;
    const auto size = static_cast<std::uint64_t>(layout.sectorSize);
    const auto index = static_cast<std::uint64_t>(number - 1);
    std::uint64_t offset = layout.dataOffset + index * size;
    std::size_t length = layout.sectorSize;
    if (layout.shortBoot && number <= 3) {
        offset = layout.dataOffset + index * 128;
        length = 128;
    } else if (layout.shortBoot) {
        // Sector 4 has index 3 and starts right after the 384 boot bytes; sector 360 starts at 384
        // + 356 * 256 = 91,520 bytes into the data.
        offset = layout.dataOffset + ShortBootBytes + (index - 3) * size;
    } else if (size == 256 && number <= 3) {
        // Only the length shrinks; the offset keeps its 256-byte step, so sector 2 is the 128
        // bytes from 256 on.
        length = 128;  // a boot sector stored at full length holds 128 bytes
    }
    out.assign(length, 0);
    return sectorSource(source, layout).read(offset, out.data(), length) == length;
}

DiskFacts readDiskFacts(ByteSource& source, std::string_view extension) {
    DiskFacts facts;
    std::uint8_t h[AtxHeaderBytes] = {};
    const std::uint64_t size = source.size();
    const std::size_t got = source.read(0, h, sizeof h);
    const bool header = got >= AtrHeaderBytes;
    // A file shorter than 48 bytes need only deliver all it has, so a 20-byte file passes with 20.
    // An empty one passes too and gets its own line from mismatch.
    if (got < std::min<std::uint64_t>(size, sizeof h)) {
        facts.lines.push_back("The image cannot be read");
        return facts;
    }
    // The signatures first; an XFD has none, and its boot sector may begin
    // with anything, so the weak DCM mark comes after it.
    if (header && h[0] == 0x96 && h[1] == 0x02) {
        readAtr(h, size, facts);
    } else if (got >= 4 && std::memcmp(h, "AT8X", 4) == 0) {
        readAtx(source, facts);
    } else if (got >= 2 && h[0] == 0x1F && h[1] == 0x8B) {
        facts.lines.push_back("gzip-compressed file (1F 8B): unpack it to see the image");
    } else if (extension == ".XFD" && isXfdSize(size)) {
        // The name decides here: a well-sized .XFD is taken as raw sectors even if its first bytes
        // look like a PRO or DCM header. One of the wrong size goes on to those tests.
        readXfd(size, facts);
    } else if (header && h[2] == 'P' && (h[3] == '2' || h[3] == '3')) {
        readPro(h, size, facts);
    } else if (got >= 1 && (h[0] == 0xFA || h[0] == 0xF9)) {
        readDcm(source, facts);
    } else if (extension != ".ATR" && extension != ".PRO" && isXfdSize(size)) {
        // A file with no known mark and another extension is still taken as raw sectors if its
        // size fits. Files named .ATR or .PRO are kept out, so that mismatch can say which header
        // was expected.
        readXfd(size, facts);
    } else {
        facts.lines.push_back(mismatch(extension, h, got, size));
    }
    return facts;
}
