#pragma once
// Packed Atari images written byte by byte for the tests: DCM archives of a
// disk, in passes and split into files as Disk Communicator writes them,
// and ATX images of tracks with their weak and long sectors.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "tests/support/atari_disk.h"

namespace testdisk {

// How a DCM archive codes a sector against the one before it.
enum DcmCoding : std::uint8_t {
    DcmModifyBegin = 0x41,
    DcmDosSector = 0x42,
    DcmRunLengths = 0x43,
    DcmModifyEnd = 0x44,
    DcmSame = 0x46,
    DcmWhole = 0x47,
};

struct DcmArchive {
    long sectorsPerPass = 0;  // 0: every sector in one pass
    int passesPerFile = 0;    // 0: one file (FAh); else a split archive (F9h)
    // The coding of each sector; by default the shortest that gives it. A
    // coding that cannot give the sector falls back to the whole sector.
    std::function<DcmCoding(long sector)> coding = nullptr;
    std::map<DcmCoding, int>* used = nullptr;  // the codings written, counted
};

// The files of the archive of `disk`; a sector of zeros is left out, as
// Disk Communicator leaves it.
std::vector<Bytes> dcmFiles(const Disk& disk, const DcmArchive& how = {});

struct AtxSector {
    std::uint8_t number;
    bool weak = false;
    int lengthCode = -1;  // an extended header's length: 0 128 bytes, 1 256, ...
};

struct AtxTrack {
    std::uint8_t number;
    std::vector<AtxSector> sectors;
};

struct AtxDisk {
    std::uint16_t creator = 0x02;
    std::uint16_t creatorVersion = 3;
    std::uint8_t density = 0;  // 0 single, 1 enhanced, 2 double
    std::vector<AtxTrack> tracks;
};

// `count` tracks of the density's sectors (18, 26 or 18), none weak or long.
AtxDisk plainAtx(std::uint8_t density, int count);
Bytes atxImage(const AtxDisk& disk);

}  // namespace testdisk
