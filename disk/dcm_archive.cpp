// DCM archives, as Disk Communicator writes them: one pass after another,
// each a run of sector groups, every sector coded against the one before
// it. The archive is walked once, its sectors unpacked into memory, so that
// the directory readers read the disk as they read an ATR.
#include <algorithm>
#include <memory>

#include "disk/disk_text.h"
#include "disk/image_kinds.h"
#include "disk/unpacked_sectors.h"

namespace {

constexpr std::uint8_t OneFile = 0xFA;
constexpr std::uint8_t MultiFile = 0xF9;
constexpr std::uint8_t LastPass = 0x80;
constexpr std::uint8_t EndOfPass = 0x45;
constexpr std::uint8_t NextFollows = 0x80;  // in a coding: the next sector follows at once
// Disk Communicator takes at most 9,999 sectors of a disk; it also bounds
// the memory and the time a made-up archive can cost.
constexpr long MostSectors = 9999;
// A file of a split archive whose sectors reach the VTOC holds the
// directory; the readers say so where it goes on past them.
constexpr long VtocSector = 360;
// Far more than the passes of the largest disk in the smallest memory.
constexpr unsigned MostPasses = 1000;

enum Coding : std::uint8_t {
    ModifyBegin = 0x41,  // the bytes from the start to an offset, given backwards
    DosSector = 0x42,    // one byte repeated, then the last five of a DOS sector
    RunLengths = 0x43,   // runs of bytes given and of one byte repeated
    ModifyEnd = 0x44,    // the bytes from an offset to the end
    Same = 0x46,         // the bytes of the sector before
    Whole = 0x47,        // every byte
};

struct Density {
    const char* name;
    int sectorSize;
    long sectors;
};
constexpr Density Densities[] = {
    {"single", 128, 720}, {"double", 256, 720}, {"enhanced", 128, 1040}};

// The archive's bytes in order, read through a buffer.
class ArchiveBytes {
  public:
    explicit ArchiveBytes(ByteSource& source) : source_(source) {}
    std::uint64_t at() const { return at_; }
    bool atEnd() { return !fill(); }
    // The next byte; false at the end of the file.
    bool next(std::uint8_t& byte) {
        if (!fill()) return false;
        byte = buffer_[start_++];
        ++at_;
        return true;
    }
    bool next(std::uint8_t* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (!next(out[i])) return false;
        return true;
    }

  private:
    ByteSource& source_;
    std::uint64_t at_ = 0;
    std::uint8_t buffer_[4096];
    std::size_t start_ = 0, end_ = 0;

    bool fill() {
        if (start_ < end_) return true;
        start_ = 0;
        end_ = source_.read(at_, buffer_, sizeof buffer_);
        return end_ > 0;
    }
};

class DcmReader {
  public:
    DcmReader(ByteSource& source, DiskFacts& facts) : bytes_(source), facts_(facts) {}

    void read() {
        std::uint8_t pass = 0;
        if (!bytes_.next(kind_)) return;
        if (!bytes_.next(pass)) return say(kindName(kind_) + ", no pass byte");
        if (!takeDensity(pass)) return;
        sectors_ = std::make_shared<UnpackedSectors>(density_->sectorSize);
        firstPass_ = pass & 0x1F;
        bool complete = false;
        while (readPass(pass)) {
            if (pass & LastPass) {
                complete = true;
                break;
            }
            if (bytes_.atEnd()) break;  // a split archive goes on in its next file
            if (passes_ == MostPasses) {
                fault(formatLine("The archive holds more than %u passes: the rest is not read",
                                 MostPasses));
                break;
            }
            if (!nextPassHeader(pass)) break;
        }
        report(complete);
    }

  private:
    ArchiveBytes bytes_;
    DiskFacts& facts_;
    std::uint8_t kind_ = OneFile;
    const Density* density_ = nullptr;
    std::shared_ptr<UnpackedSectors> sectors_;
    unsigned firstPass_ = 0;
    unsigned passes_ = 0;
    long next_ = 1;  // the lowest sector number the archive may still give
    std::vector<std::string> faults_;
    std::uint8_t sector_[256] = {};  // the sector unpacked last
    const char* codingFault_ = "";
    bool lastAddedIsSector_ = false;  // what a sector coded Same repeats

    void say(std::string line) { facts_.lines.push_back(std::move(line)); }

    static std::string kindName(std::uint8_t kind) {
        return kind == OneFile ? "DCM archive (FAh, one file)" : "DCM archive (F9h, multi-file)";
    }

    bool takeDensity(std::uint8_t pass) {
        const unsigned code = (pass >> 5) & 3;
        if (code >= std::size(Densities)) {
            say(kindName(kind_) + formatLine(", pass %u, density unknown", pass & 0x1Fu));
            return false;
        }
        density_ = &Densities[code];
        return true;
    }

    // False, with the fault kept, when the archive cannot go on.
    bool fault(std::string why) {
        faults_.push_back(std::move(why));
        return false;
    }

    bool nextPassHeader(std::uint8_t& pass) {
        std::uint8_t head[2];
        const std::uint64_t at = bytes_.at();
        if (!bytes_.next(head, 2) || head[0] != kind_)
            return fault(formatLine("A pass header was expected at byte %llu: the rest is not read",
                                    static_cast<unsigned long long>(at)));
        const unsigned code = (head[1] >> 5) & 3;
        if (code >= std::size(Densities) || &Densities[code] != density_)
            return fault(
                formatLine("Pass %u names another density: the rest is not read", head[1] & 0x1Fu));
        pass = head[1];
        return true;
    }

    // One pass, from its first sector group to its end mark.
    bool readPass(std::uint8_t pass) {
        ++passes_;
        // Each pass codes its first sector against zeros.
        std::fill(std::begin(sector_), std::end(sector_), 0);
        lastAddedIsSector_ = false;
        const unsigned number = pass & 0x1F;
        const auto ends = [&](const char* what) {
            return fault(formatLine("Pass %u %s: the rest is not read", number, what));
        };
        std::uint8_t low = 0, high = 0, coding = 0;
        while (true) {
            if (!bytes_.next(low) || !bytes_.next(high) || !bytes_.next(coding))
                return ends("ends before its end mark");
            if (coding == EndOfPass) return true;
            long sector = low | (high << 8);
            if (sector < 1 || sector > MostSectors)
                return fault(
                    formatLine("Pass %u gives sector %ld, where a disk's sectors are 1 "
                               "to %ld: the rest is not read",
                               number, sector, MostSectors));
            if (sector < next_)
                return fault(
                    formatLine("Pass %u gives sector %ld after sector %ld: the rest is "
                               "not read",
                               number, sector, next_ - 1));
            while (true) {
                if (sectors_->count() >= static_cast<std::size_t>(MostSectors))
                    return ends("holds more sectors than a disk");
                if (!unpack(coding & 0x7F))
                    return fault(formatLine("Pass %u: sector %ld %s: the rest is not read", number,
                                            sector, codingFault_));
                if ((coding & 0x7F) == Same && lastAddedIsSector_)
                    sectors_->repeat(sector);
                else
                    sectors_->add(sector, sector_);
                lastAddedIsSector_ = true;
                next_ = sector + 1;
                if (!(coding & NextFollows)) break;
                if (!bytes_.next(coding)) return ends("ends before its end mark");
                if (coding == EndOfPass) return true;
                if (++sector > MostSectors) return ends("holds more sectors than a disk");
            }
        }
    }

    bool bad(const char* why) {
        codingFault_ = why;
        return false;
    }

    // The sector after its coding, over the bytes of the one before.
    bool unpack(std::uint8_t coding) {
        const std::size_t size = static_cast<std::size_t>(density_->sectorSize);
        std::uint8_t first = 0;
        switch (coding) {
            case ModifyBegin: {
                if (!bytes_.next(first) || first >= size) return bad("is cut short or too long");
                for (std::size_t i = first + 1; i-- > 0;)
                    if (!bytes_.next(sector_[i])) return bad("is cut short");
                return true;
            }
            case DosSector:
                if (!bytes_.next(sector_ + 123, 5)) return bad("is cut short");
                std::fill(sector_, sector_ + 123, sector_[123]);
                return true;
            case RunLengths:
                return unpackRuns(size);
            case ModifyEnd:
                if (!bytes_.next(first) || first >= size) return bad("is cut short or too long");
                if (!bytes_.next(sector_ + first, size - first)) return bad("is cut short");
                return true;
            case Same:
                return true;
            case Whole:
                if (!bytes_.next(sector_, size)) return bad("is cut short");
                return true;
            default:
                return bad("has a coding no DCM archive uses");
        }
    }

    // Bytes given up to an end, then one byte repeated up to the next end,
    // by turns; an end of 0 below the start means the end of a 256-byte
    // sector.
    bool unpackRuns(std::size_t size) {
        std::size_t start = 0;
        while (true) {
            std::size_t end = 0;
            if (!takeEnd(start, size, end)) return false;
            if (!bytes_.next(sector_ + start, end - start)) return bad("is cut short");
            if (end >= size) return true;
            std::size_t runEnd = 0;
            std::uint8_t value = 0;
            if (!takeEnd(end, size, runEnd) || !bytes_.next(value)) return bad("is cut short");
            if (runEnd <= start) return bad("has runs that do not move on");
            std::fill(sector_ + end, sector_ + runEnd, value);
            if (runEnd >= size) return true;
            start = runEnd;
        }
    }

    bool takeEnd(std::size_t start, std::size_t size, std::size_t& end) {
        std::uint8_t byte = 0;
        if (!bytes_.next(byte)) return bad("is cut short");
        end = byte;
        if (end < start) {
            if (end != 0) return bad("has runs that go backwards");
            end = 256;
        }
        if (end > size) return bad("has a run past its end");
        return true;
    }

    void report(bool complete) {
        std::string line = kindName(kind_);
        const unsigned last = firstPass_ + (passes_ ? passes_ - 1 : 0);
        if (passes_ <= 1)
            line += formatLine(", pass %u", firstPass_);
        else
            line += formatLine(", passes %u to %u", firstPass_, last);
        const bool goesOn = !complete && faults_.empty() && kind_ == MultiFile;
        if (goesOn) line += ", the rest in the archive's next file";
        if (!complete && faults_.empty() && kind_ == OneFile)
            fault(formatLine("The archive ends after pass %u, which is not marked the last", last));
        say(line);
        const long highest = sectors_->known();
        const long count = std::max(density_->sectors, highest);
        if (complete) sectors_->knownUpTo(count);
        say(densityName(density_->sectorSize, count));
        for (std::string& fault : faults_) say(std::move(fault));
        if (firstPass_ != 1)
            return say("The first pass is in another file: the directory is not read");
        if (!complete && sectors_->known() == 0)
            return say("No sector could be unpacked: the directory is not read");
        if (!complete && sectors_->known() < VtocSector)
            return say(formatLine("The sectors held end at sector %ld, before the directory",
                                  sectors_->known()));
        SectorLayout& layout = facts_.layout;
        layout.sectorSize = density_->sectorSize;
        layout.sectorCount = count;
        layout.unpacked = sectors_.get();
        layout.readable = true;
        facts_.unpacked = sectors_;
    }
};

}  // namespace

void readDcm(ByteSource& source, DiskFacts& facts) {
    DcmReader(source, facts).read();
}
