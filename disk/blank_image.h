#pragma once
// The image bytes of a new blank disk of each kind.

#include <string>
#include <string_view>

enum class DiskKind { Single, Enhanced, Double, DoubleSided };

struct DiskGeometry {
    int sectors;
    int sectorSize;  // 128 or 256; a 256-byte disk keeps sectors 1 to 3 at 128
};
DiskGeometry geometryOf(DiskKind kind);

// An ATR image (the 16-byte header, then the sectors) or a headerless XFD
// one. Formatted: a VTOC and an empty directory as the DOS of that density
// lays them out (DOS 2.0S single, DOS 2.5 enhanced, MyDOS double and
// double-sided), with no DOS.SYS, and a boot record of KOLVE's own that
// tells the Atari it is no system disk; otherwise every sector is zero.
std::string blankDiskImage(DiskKind kind, bool formatted, bool withHeader = true);
// The DOS whose layout a formatted disk of that kind has: "DOS 2.0S",
// "DOS 2.5" or "MyDOS".
std::string_view formattedFor(DiskKind kind);
