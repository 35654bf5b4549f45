#pragma once
// The DOS-to-host path translation, shared by the launcher, the stand-in
// tools and kolve-path: the drive map of KOLVE_DRIVES and the 8.3 names
// that DOS sees for host entries.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dospath {

struct DriveMap {
    // Host directory of drive d (1 = A: ... 26 = Z:), no trailing slash but
    // "/" itself; empty when the letter is not mapped.
    std::array<std::string, 27> root;
};

// "C=/home/me/atari;D=/media/cdrom". False, with a message naming the bad
// entry, when an entry is malformed.
bool parseDriveMap(std::string_view text, DriveMap& map, std::string& error);
std::string formatDriveMap(const DriveMap& map);

struct DosName {
    std::string dos;   // the 8.3 name DOS sees, upper case
    std::string host;  // the host entry's own name
};
// The entries of one host directory with their 8.3 names ("." and ".."
// left out). The same content always yields the same aliases.
std::vector<DosName> dosNamesOf(const std::string& hostDirectory);

// A full DOS path ("C:\ATARI\IMAGES\GAME.ATR") to its host path: each part
// matched through the 8.3 names without regard to case, parts that do not
// exist kept as written, ".." never above the drive's root. Empty when the
// drive is not mapped.
std::string dosToHost(const DriveMap& map, std::string_view fullDosPath);
// A host path to its full DOS path; empty when it lies on no mapped drive.
std::string hostToDos(const DriveMap& map, std::string_view hostPath);

}  // namespace dospath
