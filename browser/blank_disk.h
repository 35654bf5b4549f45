#pragma once
// New blank disks (key N): the image bytes of each kind, empty or laid out
// for Atari DOS 2, and their making in the folder being shown.

#include <string>
#include <string_view>

enum class DiskKind { Single, Enhanced, Double, Quad };

struct DiskGeometry {
    int sectors;
    int sectorSize;  // 128 or 256; a 256-byte disk keeps sectors 1 to 3 at 128
};
DiskGeometry geometryOf(DiskKind kind);

// An ATR image (the 16-byte header, then the sectors) or a headerless XFD
// one. Formatted: a VTOC and an empty directory as the DOS of that density
// lays them out (DOS 2.0S single, DOS 2.5 enhanced, MyDOS double and quad),
// with no DOS.SYS; otherwise every sector is zero.
std::string blankDiskImage(DiskKind kind, bool formatted, bool withHeader = true);

// The name as typed, trimmed, with ".ATR" added when it has no extension.
std::string blankDiskName(std::string_view typed);
// What keeps that name from being a new disk of that kind (not 8.3, not
// .ATR or .XFD, an .XFD of 256-byte sectors); empty when nothing does.
std::string blankDiskNameProblem(std::string_view typed, DiskKind kind);
// Makes the disk in browseDirectory under that name, then rebuilds the
// catalogue with the new disk highlighted. Empty on success, otherwise the
// line that says why nothing was made.
std::string makeBlankDisk(std::string_view typed, DiskKind kind, bool formatted);

// The N screen: asks for the name and the kind, makes the disk.
void newBlankDisk();
