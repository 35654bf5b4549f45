#pragma once
// The readers of the facts of each packed kind of image, and what the
// readers of every kind share.

#include <cstdint>
#include <string>

#include "disk/disk_image.h"

// The name of a geometry, by sector size and count.
std::string densityName(int sectorSize, long count);

// A DCM archive (Disk Communicator): its passes, its density and sector
// count, and its sectors unpacked when it holds the directory.
void readDcm(ByteSource& source, DiskFacts& facts);

// An ATX image (a protected disk as it was read): its creator, density and
// tracks, with its weak and long sectors counted.
void readAtx(ByteSource& source, DiskFacts& facts);
