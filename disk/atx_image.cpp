// ATX images: a protected disk as it was read, track by track, each sector
// with its place on the track and its faults. What a collector tells them
// apart by is in the header and the track records: the program that made
// it, the density, the tracks, and the weak and long sectors a protection
// checks.
#include <string>

#include "disk/disk_text.h"
#include "disk/image_kinds.h"

namespace {

constexpr std::size_t HeaderBytes = 48;
constexpr std::size_t TrackHeaderBytes = 32;
constexpr std::size_t ChunkHeaderBytes = 8;
constexpr std::uint16_t DataTrack = 0x0000;
constexpr std::uint8_t WeakBits = 0x10;  // a chunk: bytes that read differently each time
constexpr std::uint8_t ExtendedSectorHeader = 0x11;  // a chunk: a sector's own length
// A disk has 40 tracks, or 80 on both sides; the bounds keep a made-up
// file to a quick look.
constexpr unsigned MostTracks = 1024;
constexpr unsigned MostChunks = 1024;  // in one track

unsigned word(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8);
}

// The top byte is cast before its shift, because 80h or more moved up 24 places would not fit a
// signed int.
std::uint32_t longWord(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::string creatorName(unsigned creator) {
    switch (creator) {
        case 0x01:
            return "FX7";
        case 0x02:
            return "FX8";
        case 0x03:
            return "ATR";
        case 0x10:
            return "WH2PC";
        default:
            return "";
    }
}

std::string plural(unsigned count, const char* one, const char* many) {
    return formatLine("%u %s", count, count == 1 ? one : many);
}

struct TrackCounts {
    unsigned tracks = 0;
    unsigned long sectors = 0;
    unsigned weak = 0;
    unsigned long longSectors = 0;
};

// Good for one read(): the counts and faults add up in the object and are not reset. It holds
// references, so the source and the facts must outlive it.
class AtxReader {
  public:
    AtxReader(ByteSource& source, DiskFacts& facts) : source_(source), facts_(facts) {}

    // Reports the creator before the walk, then the counts, a size mismatch and the kept faults. A
    // file under 48 bytes gets a single line instead.
    void read() {
        std::uint8_t h[HeaderBytes];
        const std::uint64_t fileSize = source_.size();
        if (fileSize < HeaderBytes || source_.read(0, h, HeaderBytes) != HeaderBytes)
            return say(formatLine("ATX header expected (48 bytes), found %llu bytes",
                                  static_cast<unsigned long long>(fileSize)));
        const unsigned creator = word(h + 8);
        const std::string name = creatorName(creator);
        say(formatLine("ATX image (AT8X, version %u.%u), made by creator %02Xh%s%s, version %u",
                       word(h + 4), word(h + 6), creator, name.empty() ? "" : " ", name.c_str(),
                       word(h + 10)));
        static const char* const densities[] = {"single density", "enhanced density",
                                                "double density"};
        const unsigned code = h[18];
        // Must be set before the walk, since walkChunks measures long sectors against it. An
        // unknown density counts as 128.
        normalSector_ = code == 2 ? 256 : 128;
        const std::string density =
            code < 3 ? densities[code] : formatLine("density byte %u unknown", code);
        const std::uint32_t total = longWord(h + 32);
        // The walk stops at the smaller of the two sizes, and a header total of zero falls back to
        // the file's: a total of 5000 in a file of 6000 bytes ends it at 5000.
        end_ = total != 0 && total < fileSize ? total : fileSize;
        const std::uint32_t tracks = longWord(h + 28);
        if (tracks < HeaderBytes)
            faults_.push_back(formatLine("The header puts the tracks at byte %lu, inside itself",
                                         static_cast<unsigned long>(tracks)));
        else
            walkTracks(tracks);
        std::string line =
            density + ", " + plural(counts_.tracks, "track", "tracks") + ", " +
            formatLine("%lu sector%s", counts_.sectors, counts_.sectors == 1 ? "" : "s");
        if (counts_.weak == 0 && counts_.longSectors == 0)
            line += ", none weak or long";
        else
            line += ", " + plural(counts_.weak, "weak sector", "weak sectors") + ", " +
                    formatLine("%lu long sector%s", counts_.longSectors,
                               counts_.longSectors == 1 ? "" : "s");
        say(line);
        if (total != fileSize)
            say(formatLine("Header says %lu bytes, the file holds %llu bytes",
                           static_cast<unsigned long>(total),
                           static_cast<unsigned long long>(fileSize)));
        for (std::string& fault : faults_) say(std::move(fault));
    }

  private:
    ByteSource& source_;
    DiskFacts& facts_;
    std::uint64_t end_ = 0;
    unsigned normalSector_ = 128;
    TrackCounts counts_;
    std::vector<std::string> faults_;

    void say(std::string line) { facts_.lines.push_back(std::move(line)); }

    // Each record's own size leads to the next one. Types other than a track are stepped over
    // uncounted, and a start at or past the end gives no tracks and no fault.
    void walkTracks(std::uint64_t at) {
        for (unsigned records = 0; at < end_; ++records) {
            if (records == MostTracks) return fault(at, "is one too many for a disk");
            std::uint8_t t[TrackHeaderBytes];
            const std::size_t got = source_.read(at, t, sizeof t);
            // Eight bytes hold the size and the type, enough to step over another kind of record;
            // a track needs its full 32, checked below.
            if (got < 8) return fault(at, "is cut short");
            const std::uint32_t size = longWord(t);
            // A size of zero would keep the walk in place. Comparing with what is left avoids a
            // sum, and end_ - at cannot wrap while at < end_.
            if (size < 8 || size > end_ - at) return fault(at, "runs past the end of the file");
            if (word(t + 4) == DataTrack) {
                if (size < TrackHeaderBytes || got < TrackHeaderBytes)
                    return fault(at, "is too short for a track");
                ++counts_.tracks;
                counts_.sectors += word(t + 10);
                if (!walkChunks(at, size, longWord(t + 20))) return;
            }
            at += size;
        }
    }

    // The chunks of one track: false, with the fault kept, when they end
    // the walk.
    bool walkChunks(std::uint64_t track, std::uint32_t size, std::uint32_t first) {
        // The offset counts from the start of the track record. One equal to `size` passes and
        // means a track without chunks.
        if (first < TrackHeaderBytes || first > size) {
            fault(track, "puts its data outside itself");
            return false;
        }
        std::uint64_t at = track + first;
        // Fewer than 8 bytes left over cannot hold a chunk header and end the track without a
        // fault.
        for (unsigned chunks = 0; at + ChunkHeaderBytes <= track + size; ++chunks) {
            std::uint8_t c[ChunkHeaderBytes];
            if (chunks == MostChunks || source_.read(at, c, sizeof c) != sizeof c) {
                fault(track, "cannot be read to its end");
                return false;
            }
            const std::uint32_t length = longWord(c);
            if (length == 0) return true;  // the end of the chunks
            // The loop condition keeps `at` within the track, so the subtraction cannot wrap. With
            // 20 bytes left, a length of 21 is a fault and 20 is the last chunk.
            if (length < ChunkHeaderBytes || length > track + size - at) {
                fault(track, "has a chunk that runs past its end");
                return false;
            }
            if (c[4] == WeakBits) ++counts_.weak;
            // c[6] is a power: 0 to 3 stand for 128, 256, 512 and 1024 bytes, and the limit is
            // tested first to keep the shift small. A 1 counts as long on a disk of 128-byte
            // sectors but not on one of 256.
            if (c[4] == ExtendedSectorHeader && c[6] < 4 && (128u << c[6]) > normalSector_)
                ++counts_.longSectors;
            at += length;
        }
        return true;
    }

    // `why` finishes the sentence begun here. The callers end the walk right after, so at most one
    // such fault is kept.
    void fault(std::uint64_t at, const char* why) {
        faults_.push_back(formatLine("The track record at byte %llu %s: the tracks end here",
                                     static_cast<unsigned long long>(at), why));
    }
};

}  // namespace

void readAtx(ByteSource& source, DiskFacts& facts) {
    AtxReader(source, facts).read();
}
