// The drives, the current drive and the one current directory per drive,
// and the DOS paths built on them.
#include "platform/dos/dos_world.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/fault_words.h"
#include "platform/dospath/upper_case.h"

namespace {

// One instance serves the whole process. initDosWorld replaces it entirely and carries over only
// the operation count.
struct World {
    dospath::DriveMap map;
    // Drives are numbered from 1, so 3 is C:, and index 0 of the per-drive array stays unused.
    int drive = 3;
    // Per drive, the current directory below the root: "" or "ATARI\KOLVE".
    std::array<std::string, 27> directory;
    unsigned long operations = 0;
};

World world;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Expects 1 to 26: 3 gives 'C'.
char letterOf(int drive) {
    return static_cast<char>('A' + drive - 1);
}

// The drive a path names and its components below the root, "." and ".."
// resolved (".." at the root stays there). A NUL ends the path.
struct DosPathParts {
    char letter;
    std::vector<std::string> parts;
    bool trailingSeparator;
};

// Adds to what `parts` already holds, so a ".." in `text` can remove a component put there by an
// earlier call: ATARI, KOLVE followed by "..\X" leaves ATARI, X. Empty parts are dropped, which
// makes doubled separators count as one.
void appendParts(std::vector<std::string>& parts, std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
}

// Reads the text as DOS does: "C:X" starts from C:'s current directory, "C:\X" from its root, and
// a path without a drive from the current drive.
DosPathParts partsOf(std::string_view path) {
    path = path.substr(0, path.find('\0'));
    DosPathParts out{letterOf(world.drive), {}, false};
    if (path.size() >= 2 && path[1] == ':') {
        out.letter = dospath::upperAscii(path[0]);
        path.remove_prefix(2);
    }
    // Zero when the character before the colon is no letter; the path then has no current
    // directory to start from.
    int drive = dosworld::driveOfLetter(out.letter);
    if (path.empty() || !isSeparator(path[0])) {
        if (drive) appendParts(out.parts, world.directory[drive]);
    }
    appendParts(out.parts, path);
    // A bare "C:" also counts as ending in a separator, so with ATARI current it becomes
    // "C:\ATARI\".
    out.trailingSeparator = path.empty() || isSeparator(path.back());
    return out;
}

std::string textOf(const DosPathParts& p) {
    std::string out = {p.letter, ':', '\\'};
    for (std::size_t i = 0; i < p.parts.size(); ++i) {
        if (i) out.push_back('\\');
        out += p.parts[i];
    }
    // The root already ends in its backslash; adding another would give "C:\\".
    if (p.trailingSeparator && !p.parts.empty()) out.push_back('\\');
    return out;
}

bool isHostDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace dosworld {

const dospath::DriveMap& driveMap() {
    return world.map;
}

bool driveMapped(int drive) {
    // The range test comes first because it guards the index into the root table.
    return drive >= 1 && drive <= 26 && !world.map.root[drive].empty();
}

int driveOfLetter(char letter) {
    letter = dospath::upperAscii(letter);
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 0;
}

std::string fullPath(std::string_view path) {
    return textOf(partsOf(path));
}

// Counts the operation, finds the host path through the names, then lets a hold override it. On an
// unmapped drive `hostPath` comes back empty.
int resolve(std::string_view dosPath, std::string& hostPath) {
    noteOperation();
    std::string full = fullPath(dosPath);
    hostPath = dospath::dosToHost(world.map, full);
    if (hostPath.empty()) return ErrInvalidDrive;
    return applyHolds(full, hostPath);
}

int dosError(int error) {
    switch (error) {
        case ENOENT:
            return ErrFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return ErrPathNotFound;
        case ENOSPC:
        case EDQUOT:
        case EIO:
        case EFBIG:
            return ErrDiskWrite;
        case ENODEV:
        case ENXIO:
            return ErrInvalidDrive;
        default:
            return ErrAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, EBUSY and the rest
    }
}

int openError(int error, const std::string& hostPath) {
    if (error != ENOENT) return dosError(error);
    std::size_t slash = hostPath.rfind('/');
    // For "/X" the part before the slash is empty, so the root has to be named outright.
    std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
    return isHostDirectory(parent) ? ErrFileNotFound : ErrPathNotFound;
}

void noteOperation() {
    ++world.operations;
}
unsigned long operationCount() {
    return world.operations;
}

}  // namespace dosworld

bool initDosWorld(std::string_view driveMap, std::string_view hostWorkingDirectory,
                  std::string& error) {
    // Parsed into a local first: a bad map returns false and leaves the world in force untouched.
    dospath::DriveMap map;
    if (!dospath::parseDriveMap(driveMap, map, error)) return false;
    dospath::forgetListings();
    dosworld::forgetHolds();
    dosworld::watchListings();
    // Saved across the reset, since starting again from zero could make an old count look current.
    unsigned long operations = world.operations;
    world = World{};
    world.operations = operations + 1;  // nothing found before counts as fresh
    world.map = map;
    std::string dos = dospath::hostToDos(map, hostWorkingDirectory);
    if (!dos.empty()) {
        world.drive = dosworld::driveOfLetter(dos[0]);
        // Skips the three characters "C:\", leaving "" for the root.
        world.directory[world.drive] = dos.substr(3);
    } else {
        // Counting down lets the lowest mapped letter win: with D: and F: mapped, D: is set last.
        for (int d = 26; d >= 1; --d)
            if (!map.root[d].empty()) world.drive = d;
    }
    return true;
}

bool initDosWorld(std::string& error) {
    const char* map = std::getenv("KOLVE_DRIVES");
    std::string cwd;
    // With a null buffer getcwd allocates one itself, which is why it is freed here. On failure
    // `cwd` stays empty.
    if (char* here = getcwd(nullptr, 0)) {
        cwd = here;
        std::free(here);
    }
    return initDosWorld(map ? map : "C=/", cwd, error);
}

std::string driveMapText() {
    return dospath::formatDriveMap(world.map);
}

// Drops the error code: a caller sees failure only as an empty string.
std::string hostPathOf(std::string_view dosPath) {
    std::string host;
    dosworld::resolve(dosPath, host);
    return host;
}

int currentDrive() {
    return world.drive;
}

std::string currentDirectory(int drive) {
    // Drive 0 stands for the current drive; other numbers outside 1 to 26 give an empty string.
    if (drive == 0) drive = world.drive;
    if (drive < 1 || drive > 26) return {};
    return std::string{letterOf(drive), ':', '\\'} + world.directory[drive];
}

// The drive switches before the directory is checked and stays switched if that check fails:
// "D:\NONE" on a mapped D: makes D: current and still returns ErrPathNotFound.
int changeDirectory(std::string_view path) {
    dosworld::noteOperation();
    path = path.substr(0, path.find('\0'));
    if (path.size() >= 2 && path[1] == ':') {
        int drive = dosworld::driveOfLetter(path[0]);
        if (!dosworld::driveMapped(drive)) return ErrInvalidDrive;
        world.drive = drive;
        // "D:" alone changes only the drive and keeps the directory remembered for it.
        if (path.size() == 2) return 0;
    }
    // partsOf would take an empty path for the current directory, so it is refused beforehand.
    if (path.empty()) return ErrPathNotFound;
    DosPathParts target = partsOf(path);
    int drive = dosworld::driveOfLetter(target.letter);
    // Needed for paths without a letter too, as the current drive may itself be unmapped.
    if (!dosworld::driveMapped(drive)) return ErrInvalidDrive;
    std::string host;
    if (dosworld::resolve(textOf(target), host) != 0 || !isHostDirectory(host))
        return ErrPathNotFound;
    // Directories are stored without a closing backslash or drive: "C:\atari\" becomes "ATARI".
    target.trailingSeparator = false;
    world.directory[drive] = dospath::upperAscii(textOf(target).substr(3));
    return 0;
}

void changeDirectoryOrFail(std::string_view path) {
    if (int code = changeDirectory(path))
        runtimeError(code, "changeDirectory",
                     faultSubject(path, hostPathOf(expandPath(path)), reasonOfCode(code)));
}

std::string expandPath(std::string_view path) {
    return dospath::upperAscii(dosworld::fullPath(path));
}

// Cuts to 8.3 lengths: "C:\ATARI\LONGFILENAME.TEXT" gives "C:\ATARI\", "LONGFILE" and ".TEX".
void splitPath(std::string_view path, std::string& dir, std::string& name, std::string& ext) {
    std::size_t cut = path.find_last_of("\\:");
    std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
    dir = std::string(path.substr(0, nameStart));
    std::string_view rest = path.substr(nameStart);
    std::size_t dot = rest.rfind('.');
    // Without a dot, `dot` is the largest size value, so the minimum is 8.
    name = std::string(rest.substr(0, std::min<std::size_t>(dot, 8)));
    ext = dot == std::string_view::npos ? std::string() : std::string(rest.substr(dot, 4));
}
