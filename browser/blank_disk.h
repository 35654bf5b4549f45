#pragma once
// New blank disks (key N): their names and their making in the folder
// being shown.

#include <string>
#include <string_view>

#include "core/key_table.h"
#include "disk/blank_image.h"

// The name as typed, trimmed, with ".ATR" added when it has no extension.
std::string blankDiskName(std::string_view typed);
// What keeps that name from being a new disk of that kind (not 8.3, not
// .ATR or .XFD, an .XFD of 256-byte sectors); empty when nothing does.
std::string blankDiskNameProblem(std::string_view typed, DiskKind kind);
// Makes the disk in browseDirectory under that name, then rebuilds the
// catalogue with the new disk highlighted. Empty on success, otherwise the
// line that says why nothing was made.
std::string makeBlankDisk(std::string_view typed, DiskKind kind, bool formatted);

// The N screen: asks for the name and the kind, makes the disk; its keys.
void newBlankDisk();
ScreenKeys blankDiskKeys();
