#pragma once
// Inside the DOS world: the drive map in force and the host side of DOS
// paths, for the layer's own files (search, files, interpreter, runner).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dospath/dos_path.h"

namespace dosworld {

const dospath::DriveMap& driveMap();
// Mapped in KOLVE_DRIVES (whether or not its host directory exists).
bool driveMapped(int drive);
// 1 for A: .. 26 for Z:, 0 for anything else.
int driveOfLetter(char letter);

// A DOS path made full like expandPath, but with its letters as written, so
// that a file created through it gets the name the caller wrote.
std::string fullPath(std::string_view path);
// The host path of a DOS path; ErrInvalidDrive when its drive is not mapped,
// else 0.
int resolve(std::string_view dosPath, std::string& hostPath);

// The held paths (holdPath) applied to a path resolved through the names:
// hostPath kept, or turned to the held entry, or cleared with
// ErrFileNotFound or ErrPathNotFound when that entry is gone.
int applyHolds(const std::string& fullDosPath, std::string& hostPath);
void forgetHolds();
// Every held path (upper case, full) with the host entry it stands for
// now: the held one, or empty when that is gone.
struct HeldEntry {
    std::string dosPath;
    std::string hostPath;
};
std::vector<HeldEntry> heldEntries();
// What tells one host file from another: its device, its inode and, where
// the file system has one, its birth time (a new file put in the old one's
// place has another inode, or another birth time where the freed inode is
// handed straight on).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
    bool known = false;

    bool operator==(const FileIdentity&) const = default;
};
// The file at a host path, a link followed, or (`followLink` false) the
// link itself; unknown when nothing is there.
FileIdentity identityOf(const std::string& hostPath, bool followLink = true);
// Whether the file at hostPath is still the one that was `was`. A write in
// place (the tool's, KOLVE's own) changes nothing of it; but overlayfs, the
// root of most containers, copies a file of its lower layer up with its
// first write, keeping the inode and taking a new birth time: there device
// and inode alone tell.
bool isSameFile(const FileIdentity& was, const std::string& hostPath, bool followLink = true);
// KOLVE itself has put a new file in place of the one that was `before`
// (written beside, renamed over): the holds on that file now hold the one at
// hostPath.
void renewHolds(const FileIdentity& before, const std::string& hostPath);
// The host path a held DOS path (full) was held as, whether or not that
// file is still there; empty when the path is not held.
std::string heldHostPath(const std::string& fullDosPath);

// The DOS error number for a failed host call's errno.
int dosError(int error);
// The same for a path that could not be opened: 3 rather than 2 when the
// directory on the way to it is missing.
int openError(int error, const std::string& hostPath);

// Every operation that may see or change the disk calls this, so that the
// attribute query knows whether the search's last answer is still fresh.
void noteOperation();
unsigned long operationCount();

// Puts the fault seam and the slow-listing report on every directory
// listing (initDosWorld does).
void watchListings();

}  // namespace dosworld
