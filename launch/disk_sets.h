#pragma once
// Disk sets (key K): the eight drives kept under a name in KOLVE.SET in the
// home directory, and brought back.

#include <array>
#include <string>
#include <string_view>
#include <vector>

constexpr int DiskSetNameLength = 24;

struct DiskSet {
    std::string name;
    // D1: to D8:: an image's full DOS path, "Empty!" or "Physical!".
    std::array<std::string, 8> drives;
};

// A drive that a load left empty, and why.
struct LeftEmpty {
    int slot;
    std::string line;  // what the set named there
    std::string reason;
};

// The sets in the file, in its order; none when there is no file.
std::vector<DiskSet> readDiskSets();
// The current eight drives as a set of that name.
DiskSet currentDiskSet(std::string_view name);
// Each is one step for a second launcher on the same home directory: the
// file is read, changed and replaced whole under a lock. A set of the same
// name (any case) is replaced in its place; a new one goes last.
void saveDiskSet(std::string_view name);
void deleteDiskSet(std::string_view name);
// All eight drives from the set. A drive whose image is gone, or that is
// physical while the cable is off, is left empty and listed.
std::vector<LeftEmpty> loadDiskSet(const DiskSet& set);

// The K screen.
void runDiskSets();
