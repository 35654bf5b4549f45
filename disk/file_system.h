#pragma once
// One reader per file system, each a row of the same shape: its name,
// whether a disk is of its kind, and the reading of its directory. The
// dispatcher tries them in turn; a new file system is one more row.

#include <string_view>

#include "disk/disk_image.h"

struct FileSystem {
    std::string_view name;
    // Whether the disk is of this kind, from the few sectors that say so.
    bool (*probe)(ByteSource& source, const SectorLayout& layout);
    // The head, sections and tail of a disk the probe took.
    void (*read)(ByteSource& source, const SectorLayout& layout, DiskDirectory& out);
};

extern const FileSystem SpartaDos;
// Atari DOS 2.0S, 2.5 and MyDOS: a VTOC at sector 360.
extern const FileSystem AtariDos2;
// A disk never formatted: every sector zero.
extern const FileSystem Unformatted;
// A disk without a file system: its boot sector. Takes any disk.
extern const FileSystem BootDisk;
