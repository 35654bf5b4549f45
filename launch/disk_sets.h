#pragma once
// Disk sets (key K): the eight drives kept under a name in KOLVE.SET in the
// home directory, and brought back. The file is read set by set and never
// held whole: it may have grown far beyond what a screen shows.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_table.h"

constexpr int DiskSetNameLength = 24;
// K lists at most this many sets; a file that holds more says so, and its
// later sets are still kept on every save.
constexpr int MostListedSets = 9999;
// The set of the drives KOLVE had when it was last left: first in the file,
// replaced at every exit. No set of the user's is saved under exactly this
// name (K's field types capitals), so none is ever taken for it.
constexpr std::string_view LastRunSetName = "Last run";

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

// What one pass over KOLVE.SET found.
struct DiskSetPage {
    std::vector<DiskSet> sets;  // from the one asked for on, at most as many as asked
    int total = 0;              // sets in the file, counted up to MostListedSets
    bool more = false;          // the file holds more than MostListedSets
    int found = -1;             // the index of the first set of the name looked for
    std::string problem;        // why KOLVE.SET cannot be read; empty when it can
};
// The sets from index `first` (0 for the first in the file), at most
// `count` of them; no file is no sets. `find`, when not empty, is a name
// looked for exactly among the listed sets.
DiskSetPage readDiskSetPage(int first, int count, std::string_view find = {});
// The current eight drives as a set of that name.
DiskSet currentDiskSet(std::string_view name);

// Each is one step for a second launcher on the same home directory: the
// file is read, changed and replaced under a lock, one set at a time. Each
// returns the line that says why nothing was changed, or empty.
// A set of the same name (any case) is replaced in its place, the last
// run's set excepted; a new one goes last.
std::string saveDiskSet(std::string_view name);
// The set at `index` (as readDiskSetPage counts), when it is still the one
// of exactly that name.
std::string deleteDiskSet(int index, std::string_view name);
// On leaving: the eight drives become the last run's set, first in the
// file. Drives all empty change nothing, so that a run that mounted no
// image leaves the drives of the one before it; neither does a set that
// already holds these drives.
std::string keepLastRunDrives();

// All eight drives from the set, each held as a mount holds it. A drive
// whose image is gone, or that is physical while the cable is off, is left
// empty and listed.
std::vector<LeftEmpty> loadDiskSet(const DiskSet& set);

// The K screen and its keys.
void runDiskSets();
ScreenKeys diskSetsKeys();
