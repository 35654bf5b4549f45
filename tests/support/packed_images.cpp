/*
 * Builds disk images in memory as byte vectors. For an archive, dcmFiles walks the sectors pass by
 * pass, and codedSector picks for each one a coding against the sector written before it, falling
 * back to the plain bytes when a coding fails or comes out longer. An empty vector from runLengths
 * or coded means that the coding does not apply. atxImage instead appends zeroed blocks and fills
 * in lengths and offsets once they are known.
 */
#include "tests/support/packed_images.h"

#include <algorithm>

namespace testdisk {

namespace {

bool isZero(const Bytes& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// The sector as the archive sees it: boot sectors of a 256-byte disk padded
// with zeros to full length.
Bytes fullSector(const Disk& disk, long number) {
    // Sectors are counted from 1 but stored from 0; at() throws for a number outside the disk.
    Bytes bytes = disk.sectors.at(static_cast<std::size_t>(number - 1));
    bytes.resize(static_cast<std::size_t>(disk.sectorSize), 0);
    return bytes;
}

// The position just past a stretch of bytes, in one byte: 256 does not fit and is written as 0,
// while 128 stays 128.
void putEnd(Bytes& out, std::size_t end) {
    out.push_back(static_cast<std::uint8_t>(end == 256 ? 0 : end));
}

// Runs of three or more equal bytes repeated, the bytes between given;
// empty when the sector cannot be put so.
Bytes runLengths(const Bytes& cur) {
    // Literals and runs take turns, a literal first: 5 5 5 5 gives 1 5 4 5, the literal ending at
    // 1 and the run at 4.
    const std::size_t size = cur.size();
    Bytes out;
    std::size_t at = 0;
    while (at < size) {
        // A literal of at least one byte, up to the next run of three.
        std::size_t run = at + 1;
        while (run + 2 < size && !(cur[run] == cur[run + 1] && cur[run] == cur[run + 2])) ++run;
        // No run of three starts in what is left, so the literal takes it all, the last two bytes
        // included.
        if (run + 2 >= size) run = size;
        if (at == 0 && run == 256) return {};  // an end of 0 from the start means none
        putEnd(out, run);
        out.insert(out.end(), cur.begin() + static_cast<long>(at),
                   cur.begin() + static_cast<long>(run));
        if (run >= size) return out;
        std::size_t end = run;
        while (end < size && cur[end] == cur[run]) ++end;
        putEnd(out, end);
        out.push_back(cur[run]);
        at = end;
    }
    // Reached when a run, not a literal, ends the sector.
    return out;
}

// The coded bytes of `cur` after `prev`, the coding byte first; empty when
// the coding cannot give it.
Bytes coded(DcmCoding coding, const Bytes& prev, const Bytes& cur) {
    const std::size_t size = cur.size();
    Bytes out{coding};
    // How many bytes at the start and at the end agree with prev, which must be as long as cur;
    // both equal size when nothing differs.
    std::size_t prefix = 0, suffix = 0;
    while (prefix < size && prev[prefix] == cur[prefix]) ++prefix;
    while (suffix < size && prev[size - 1 - suffix] == cur[size - 1 - suffix]) ++suffix;
    switch (coding) {
        case DcmWhole:
            out.insert(out.end(), cur.begin(), cur.end());
            return out;
        case DcmSame:
            return prefix == size ? out : Bytes{};
        case DcmModifyEnd:
            // With no changed byte there is no position to give. This also keeps prefix below 256,
            // so it fits its byte.
            if (prefix == size) return {};
            out.push_back(static_cast<std::uint8_t>(prefix));
            out.insert(out.end(), cur.begin() + static_cast<long>(prefix), cur.end());
            return out;
        case DcmModifyBegin: {
            if (suffix == size) return {};
            // The last changed byte; from there the bytes are written backwards. If only byte 2 of
            // 128 differs, suffix is 125, last is 2, and the result is 41h, 2, cur[2], cur[1],
            // cur[0].
            const std::size_t last = size - 1 - suffix;
            out.push_back(static_cast<std::uint8_t>(last));
            for (std::size_t i = last + 1; i-- > 0;) out.push_back(cur[i]);
            return out;
        }
        case DcmDosSector:
            // Bytes 0 to 123 must all be one value, and those from 128 on, if there are any, the
            // same as in prev. Five bytes then stand for the sector: that value and bytes 124 to
            // 127.
            if (!std::all_of(cur.begin(), cur.begin() + 123,
                             [&](std::uint8_t b) { return b == cur[123]; }) ||
                !std::equal(cur.begin() + 128, cur.end(), prev.begin() + 128))
                return {};
            out.insert(out.end(), cur.begin() + 123, cur.begin() + 128);
            return out;
        case DcmRunLengths: {
            const Bytes runs = runLengths(cur);
            if (runs.empty()) return {};
            out.insert(out.end(), runs.begin(), runs.end());
            return out;
        }
    }
    return {};
}

// The coding byte comes back without the bit for a following sector, which dcmFiles sets later, so
// how.used counts by the plain coding.
Bytes codedSector(const DcmArchive& how, long number, const Bytes& prev, const Bytes& cur) {
    Bytes best;
    if (how.coding) {
        best = coded(how.coding(number), prev, cur);
    } else {
        // On a tie the earlier coding in this list stays, since only a shorter one replaces it.
        for (DcmCoding c : {DcmSame, DcmDosSector, DcmModifyEnd, DcmModifyBegin, DcmRunLengths})
            if (Bytes b = coded(c, prev, cur);
                !b.empty() && (best.empty() || b.size() < best.size()))
                best = b;
    }
    // A whole sector costs one byte more than its data, 129 for 128. A coding of the same cost is
    // kept; a longer one gives way, even when how.coding asked for it.
    if (best.empty() || best.size() > cur.size() + 1) best = coded(DcmWhole, prev, cur);
    if (how.used) ++(*how.used)[static_cast<DcmCoding>(best[0])];
    return best;
}

// Appends two bytes, low byte first: 720 (2D0h) becomes D0h 02h.
void putWord(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Overwrites four bytes that must already be there, low byte first; out does not grow.
void putLong(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<Bytes> dcmFiles(const Disk& disk, const DcmArchive& how) {
    const bool split = how.passesPerFile > 0;
    const std::uint8_t kind = split ? 0xF9 : 0xFA;
    std::uint8_t density = disk.sectorSize == 256 ? 1 : 0;
    if (disk.sectorSize == 128 && disk.sectorCount == 1040) density = 2;
    const long perPass = how.sectorsPerPass > 0 ? how.sectorsPerPass : disk.sectorCount;
    // Rounded up so that a short last pass counts: 720 sectors at 300 a pass make 3 passes, the
    // last from 601 to 720.
    const long passes = (disk.sectorCount + perPass - 1) / perPass;
    std::vector<Bytes> files(1);
    for (long pass = 1; pass <= passes; ++pass) {
        // With two passes to a file, new files begin at passes 3, 5 and so on.
        if (split && pass > 1 && (pass - 1) % how.passesPerFile == 0) files.emplace_back();
        Bytes& out = files.back();
        const bool last = pass == passes;
        out.push_back(kind);
        // Bit 7 marks the last pass, the density starts at bit 5, and the low five bits hold the
        // pass number, so pass 33 shows as 1.
        out.push_back(
            static_cast<std::uint8_t>((last ? 0x80 : 0) | (density << 5) | (pass & 0x1F)));
        const long from = (pass - 1) * perPass + 1;
        const long to = std::min(disk.sectorCount, pass * perPass);
        // Each pass starts against zeros, so its first sector does not depend on the pass before.
        Bytes prev(static_cast<std::size_t>(disk.sectorSize), 0);
        bool chained = false;  // the last sector's coding says the next follows
        // With sectors 1, 2 and 4 of 5 filled, the pass holds the number 1, sector 1 with bit 7
        // set, sector 2, the number 4, sector 4 and the closing number 6.
        for (long number = from; number <= to; ++number) {
            const Bytes cur = fullSector(disk, number);
            // prev stays as it is: the next sector is coded against the last one written, not
            // against the zeros left out.
            if (isZero(cur)) continue;
            if (!chained) putWord(out, static_cast<unsigned>(number));
            Bytes sector = codedSector(how, number, prev, cur);
            // Looks no further than this pass, since the next one writes a sector number of its
            // own.
            chained = number < to && !isZero(fullSector(disk, number + 1));
            if (chained) sector[0] |= 0x80;
            out.insert(out.end(), sector.begin(), sector.end());
            prev = cur;
        }
        if (!chained) putWord(out, static_cast<unsigned>(to + 1));
        out.push_back(0x45);
    }
    return files;
}

AtxDisk plainAtx(std::uint8_t density, int count) {
    AtxDisk disk;
    disk.density = density;
    const int perTrack = density == 1 ? 26 : 18;
    for (int track = 0; track < count; ++track) {
        AtxTrack t{static_cast<std::uint8_t>(track), {}};
        for (int s = 1; s <= perTrack; ++s) t.sectors.push_back({static_cast<std::uint8_t>(s)});
        disk.tracks.push_back(t);
    }
    return disk;
}

// The sector contents are all zeros, and a weak or long sector gets the same room for data as a
// plain one.
Bytes atxImage(const AtxDisk& disk) {
    Bytes out(48, 0);
    out[0] = 'A', out[1] = 'T', out[2] = '8', out[3] = 'X';
    out[4] = 1, out[6] = 1;  // version 1.1
    out[8] = static_cast<std::uint8_t>(disk.creator),
    out[9] = static_cast<std::uint8_t>(disk.creator >> 8);
    out[10] = static_cast<std::uint8_t>(disk.creatorVersion);
    out[11] = static_cast<std::uint8_t>(disk.creatorVersion >> 8);
    out[18] = disk.density;
    putLong(out, 28, 48);
    const std::size_t sectorBytes = disk.density == 2 ? 256 : 128;
    for (const AtxTrack& track : disk.tracks) {
        const std::size_t start = out.size();
        const std::size_t n = track.sectors.size();
        out.resize(start + 32, 0);
        out[start + 8] = track.number;
        out[start + 10] = static_cast<std::uint8_t>(n);
        out[start + 11] = static_cast<std::uint8_t>(n >> 8);
        putLong(out, start + 20, 32);
        // The sector list, each sector's data after it.
        const std::size_t list = out.size();
        out.resize(list + 8 + 8 * n, 0);
        putLong(out, list, static_cast<std::uint32_t>(8 + 8 * n));
        out[list + 4] = 0x01;
        const std::size_t data = out.size();
        out.resize(data + 8 + n * sectorBytes, 0);
        putLong(out, data, static_cast<std::uint32_t>(8 + n * sectorBytes));
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t header = list + 8 + 8 * i;
            out[header] = track.sectors[i].number;
            out[header + 1] = track.sectors[i].weak ? 0x08 : 0x00;
            // Counted from the start of the track, not of the file. With 18 sectors of 128 bytes
            // the list takes 152 bytes from 32, the data chunk starts at 184, and the first two
            // sectors lie at 192 and 320.
            putLong(out, header + 4,
                    static_cast<std::uint32_t>(data + 8 + i * sectorBytes - start));
        }
        for (std::size_t i = 0; i < n; ++i) {
            const AtxSector& s = track.sectors[i];
            // These chunks name the sector by its place in the list, counted from 0, not by its
            // number.
            if (s.weak)
                out.insert(out.end(), {8, 0, 0, 0, 0x10, static_cast<std::uint8_t>(i), 64, 0});
            if (s.lengthCode >= 0)
                out.insert(out.end(), {8, 0, 0, 0, 0x11, static_cast<std::uint8_t>(i),
                                       static_cast<std::uint8_t>(s.lengthCode), 0});
        }
        out.insert(out.end(), 8, 0);  // the end of the chunks
        // The track's length is known only now that the chunks for weak and long sectors are in.
        putLong(out, start, static_cast<std::uint32_t>(out.size() - start));
    }
    putLong(out, 32, static_cast<std::uint32_t>(out.size()));
    return out;
}

}  // namespace testdisk
