// The drive map and the translation of whole paths between DOS and host.
#include "platform/dospath/dos_path.h"

#include <limits.h>
#include <stdlib.h>

#include <cstdio>

namespace dospath {

namespace {

// Gives 1 for 'a' or 'A' up to 26 for 'z' or 'Z', the index of the drive in DriveMap::root. 0
// means no drive letter, so callers test for it before they index.
int driveOfLetter(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a' + 1;
    if (letter >= 'A' && letter <= 'Z') return letter - 'A' + 1;
    return 0;
}

// An entry as it can be shown on a terminal: control characters and bytes
// outside ASCII written as \xNN.
std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            // c is unsigned, so %02X writes two digits: four characters and the ending zero fit in
            // the eight bytes.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// The parts are views into `text`, which must outlive them. Empty parts are kept: "a;;b" gives
// "a", "" and "b", a separator at the end gives a last empty part, and empty text gives one empty
// part. The callers skip the empty ones themselves.
std::vector<std::string_view> splitAt(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// "/a//b/./c/" becomes "/a/b/c"; ".." climbs, never above "/".
std::string normalHostPath(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::string_view part : splitAt(path, "/")) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // Each part is put behind its own slash, so the result begins with one and ends with none
    // unless it is "/" alone. rootMatch needs that form on both sides.
    std::string out;
    for (std::string_view part : parts) out.append("/").append(part);
    return out.empty() ? "/" : out;
}

std::string joinHost(const std::string& directory, std::string_view name) {
    std::string out = directory;
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

// The length of root when it contains path (component-wise), else 0.
std::size_t rootMatch(const std::string& root, const std::string& path) {
    if (root.empty()) return 0;
    // "/" is the one root that ends in a slash, so the test for a slash behind the root would fail
    // for it: in "/home" the character at index 1 is 'h'.
    if (root == "/") return 1;
    if (path.compare(0, root.size(), root) != 0) return 0;
    // The match must end where a part ends: "/home/me" holds "/home/me/x" but not "/home/mel".
    if (path.size() != root.size() && path[root.size()] != '/') return 0;
    return root.size();
}

std::string realPathOf(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The drive whose host directory holds path, the longest such; 0 for none.
int driveHolding(const DriveMap& map, const std::string& path, std::size_t& rootLength) {
    int best = 0;
    rootLength = 0;
    for (int d = 1; d <= 26; ++d) {
        std::size_t length = rootMatch(map.root[d], path);
        // Strictly longer, so an unmapped letter (length 0) is never chosen, and of two letters
        // mapped to the same directory the earlier one wins.
        if (length > rootLength) {
            best = d;
            rootLength = length;
        }
    }
    return best;
}

}  // namespace

bool parseDriveMap(std::string_view text, DriveMap& map, std::string& error) {
    map = DriveMap{};
    for (std::string_view entry : splitAt(text, ";")) {
        if (entry.empty()) continue;
        // The size is tested first, which makes entry[1] and entry[2] readable. A shorter entry
        // leaves drive at 0, and the next test then stops before it reads entry[2].
        int drive = entry.size() >= 3 && entry[1] == '=' ? driveOfLetter(entry[0]) : 0;
        if (drive == 0 || entry[2] != '/') {
            error = "malformed entry \"" + printable(entry) +
                    "\" in KOLVE_DRIVES: expected a drive letter, '=' and an absolute host "
                    "path, such as C=/home/me/atari";
            return false;
        }
        // normalHostPath never returns an empty text, so a root that is not empty shows that the
        // letter was given before.
        if (!map.root[drive].empty()) {
            error = "drive " + std::string(1, static_cast<char>('A' + drive - 1)) +
                    ": is mapped twice in KOLVE_DRIVES (entry \"" + printable(entry) + "\")";
            return false;
        }
        map.root[drive] = normalHostPath(entry.substr(2));
    }
    for (int d = 1; d <= 26; ++d)
        if (!map.root[d].empty()) return true;
    error = "KOLVE_DRIVES maps no drive (expected entries such as C=/home/me/atari)";
    return false;
}

// Letters come out upper-cased and from A to Z, whatever order they were read in: "d=/x/;C=/y"
// parsed and formatted is "C=/y;D=/x".
std::string formatDriveMap(const DriveMap& map) {
    std::string out;
    for (int d = 1; d <= 26; ++d) {
        if (map.root[d].empty()) continue;
        if (!out.empty()) out.push_back(';');
        out.push_back(static_cast<char>('A' + d - 1));
        out.push_back('=');
        out += map.root[d];
    }
    return out;
}

std::string dosToHost(const DriveMap& map, std::string_view fullDosPath) {
    fullDosPath = fullDosPath.substr(0, fullDosPath.find('\0'));
    if (fullDosPath.size() < 2 || fullDosPath[1] != ':') return {};
    int drive = driveOfLetter(fullDosPath[0]);
    if (drive == 0 || map.root[drive].empty()) return {};
    // The rest is taken from the drive's root whether or not a backslash follows the colon:
    // "C:X.ATR" and "C:\X.ATR" give the same host path.
    return dosToHostBelow(map.root[drive], fullDosPath.substr(2));
}

// ".." is settled on the text before any directory is read, so in "NONE\..\X.ATR" the part NONE is
// never looked up.
std::string dosToHostBelow(std::string host, std::string_view dosRest) {
    std::vector<std::string_view> parts;
    for (std::string_view part : splitAt(dosRest, "\\/")) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // Once a part is not found, nothing below it can be, so the remaining parts are appended
    // without reading another listing.
    bool resolving = true;
    for (std::string_view part : parts) {
        std::optional<ListedName> entry;
        std::shared_ptr<const Listing> listing;
        if (resolving) listing = listingOf(host);
        if (listing) entry = listing->find(part);
        resolving = entry.has_value();
        // entry->host points into the listing, which is held until the end of this round; joinHost
        // copies the name before that.
        host = joinHost(host, entry ? entry->host : part);
    }
    return host;
}

std::string hostToDos(const DriveMap& map, std::string_view hostPath, RealRoots* realRoots) {
    if (hostPath.empty() || hostPath[0] != '/') return {};
    std::string path = normalHostPath(hostPath);
    std::size_t rootLength = 0;
    int drive = driveHolding(map, path, rootLength);
    std::string root = drive ? map.root[drive] : std::string();
    if (drive == 0) {
        // The map or the path may name the place through a symbolic link.
        std::string real = realPathOf(path);
        // realpath fails for a path that does not exist, so such a path is translated only when a
        // root holds it as written.
        if (real.empty()) return {};
        RealRoots once;
        if (!realRoots) realRoots = &once;
        // The resolved roots belong to the map they were first filled from: a caller that keeps a
        // RealRoots between calls must pass the same map each time. A root that cannot be resolved
        // stays empty and matches nothing.
        if (!realRoots->known) {
            for (int d = 1; d <= 26; ++d)
                if (!map.root[d].empty()) realRoots->map.root[d] = realPathOf(map.root[d]);
            realRoots->known = true;
        }
        const DriveMap& realMap = realRoots->map;
        drive = driveHolding(realMap, real, rootLength);
        if (drive == 0) return {};
        // rootLength was measured on the resolved root, so path and root both have to change to
        // the resolved forms before the rest is cut off.
        path = real;
        root = realMap.root[drive];
    }
    std::string dos = std::string(1, static_cast<char>('A' + drive - 1)) + ":";
    std::string host = root;
    bool resolving = true;
    for (std::string_view part : splitAt(std::string_view(path).substr(rootLength), "/")) {
        if (part.empty()) continue;
        std::optional<ListedName> entry;
        std::shared_ptr<const Listing> listing;
        if (resolving) listing = listingOf(host);
        if (listing) entry = listing->findHost(part);
        resolving = entry.has_value();
        dos += "\\";
        // A part that does not exist has no neighbours to collide with, so it gets the name it
        // would have alone.
        dos += entry ? std::string(entry->dos) : dosNameAlone(part);
        host = joinHost(host, part);
    }
    // For the root itself no part was added; "C:" alone would mean the drive's current directory,
    // "C:\" its root.
    if (dos.size() == 2) dos += "\\";
    return dos;
}

std::string fullDosPath(const DriveMap& map, std::string_view path,
                        std::string_view workingDirectory) {
    // A path with a drive letter is returned unchanged, even when the map lacks that drive.
    if (path.size() >= 2 && path[1] == ':' && driveOfLetter(path[0]) != 0) return std::string(path);
    std::string base = hostToDos(map, workingDirectory);
    if (base.empty()) return {};
    if (!path.empty() && path[0] == '\\') return base.substr(0, 2) + std::string(path);
    // Only a drive's root, such as "C:\", already ends in a backslash; "C:\GAMES" needs one before
    // the name.
    if (!base.ends_with('\\')) base += '\\';
    return base + std::string(path);
}

}  // namespace dospath
