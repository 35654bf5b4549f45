// Copies that must not be lost: telling whether a file changed, putting a
// changed copy back over its original, keeping it under a free name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/dos_world.h"
#include "platform/dospath/dos_path.h"
#include "platform/dospath/upper_case.h"
#include "platform/file_open.h"
#include "platform/host_copy.h"

namespace {

// FNV-1a over the bytes: a change of content shows, with the size beside it.
constexpr std::uint64_t HashStart = 14695981039346656037ull;
constexpr std::uint64_t HashPrime = 1099511628211ull;

// Turns a copy's outcome into the DOS error code the callers return, with 0 for success. A failed
// read shares the disk write code, and outcomes without a case of their own, such as SameFile or
// TargetReadOnly, come out as access denied.
int copyError(CopyOutcome outcome) {
    switch (outcome) {
        case CopyOutcome::Copied:
            return 0;
        case CopyOutcome::SourceMissing:
            return ErrFileNotFound;
        case CopyOutcome::DiskFull:
        case CopyOutcome::ReadFailed:
            return ErrDiskWrite;
        default:
            return ErrAccessDenied;
    }
}

// The file a replacement lands in: the target of a link, so the link stays.
std::string realFile(const std::string& hostPath) {
    char real[PATH_MAX];
    // When the path cannot be resolved it is used as it was given.
    return ::realpath(hostPath.c_str(), real) ? std::string(real) : hostPath;
}

std::string nameOf(const std::string& hostPath) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the name.
    return hostPath.substr(hostPath.rfind('/') + 1);
}

// "Game.atr" gives "Game" and ".atr"; a name that starts with its only dot
// has no extension.
void splitName(const std::string& name, std::string& stem, std::string& extension) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) dot = name.size();
    stem = name.substr(0, dot);
    extension = name.substr(dot);
}

void forgetChanges() {
    dospath::forgetListings();
    dosworld::noteOperation();
}

}  // namespace

// Reads the file to its end in blocks and sets the digest only then; after a failure the caller's
// digest is unchanged. An empty file gives size 0 and HashStart.
bool digestFile(std::string_view path, FileDigest& digest) {
    int fd = -1;
    std::string hostPath;
    if (openExisting(path, O_RDONLY, fd, hostPath) != 0) return false;
    std::uint64_t hash = HashStart;
    std::int64_t size = 0;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is tried again, not taken as a failure.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ::close(fd);
            if (got < 0) return false;
            digest = FileDigest{size, hash};
            return true;
        }
        for (ssize_t i = 0; i < got; ++i) {
            // The cast matters where char is signed: byte E9h would otherwise widen to a negative
            // number and flip the upper bits of the hash too.
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= HashPrime;
        }
        size += got;
    }
}

// Puts source over a target that must already exist as an ordinary, writable file. Returns 0 or a
// DOS error code.
int replaceFile(std::string_view source, std::string_view target) {
    std::string hostSource, hostTarget;
    if (int code = dosworld::resolve(expandPath(source), hostSource)) return code;
    if (int code = dosworld::resolve(expandPath(target), hostTarget)) return code;
    struct stat info {};
    // stat follows links, so the checks below look at the file that realFile then names for the
    // copy.
    if (::stat(hostTarget.c_str(), &info) != 0) return dosworld::openError(errno, hostTarget);
    if (!S_ISREG(info.st_mode) || isReadOnly(info)) return ErrAccessDenied;
    int code = copyError(copyHostFile(hostSource, realFile(hostTarget)));
    forgetChanges();
    return code;
}

// Builds the name from the stem of like, the mark and the upper-cased extension of source:
// "Game.atr", mark "_K" and source "x.tmp" give "Game_K.TMP", then "Game_K2.TMP" if that is taken.
// kept receives the full DOS path, and only on success.
int keepCopyIn(std::string_view source, std::string_view folder, std::string_view like,
               std::string_view mark, std::string& kept) {
    std::string hostSource, hostFolder, hostLike;
    if (int code = dosworld::resolve(expandPath(source), hostSource)) return code;
    if (int code = dosworld::resolve(expandPath(folder), hostFolder)) return code;
    if (int code = dosworld::resolve(expandPath(like), hostLike)) return code;
    struct stat info {};
    if (::stat(hostFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ErrPathNotFound;

    std::string stem, extension, ignored;
    splitName(nameOf(hostLike), stem, ignored);
    splitName(nameOf(hostSource), ignored, extension);
    extension = dospath::upperAscii(extension);
    // The root becomes empty here, so that adding "/" and the name does not give "//name".
    std::string directory = hostFolder == "/" ? std::string() : hostFolder;
    std::string dosFolder = expandPath(folder);
    if (dosFolder.back() != '\\') dosFolder += '\\';

    for (int number = 1; number <= 99; ++number) {
        std::string name = stem + std::string(mark) +
                           (number > 1 ? std::to_string(number) : std::string()) + extension;
        CopyOutcome outcome = copyHostFile(hostSource, directory + "/" + name, false);
        if (outcome == CopyOutcome::TargetExists) continue;
        // Must come before listingOf below, so that the listing is read afresh and can hold the
        // new file.
        forgetChanges();
        if (outcome != CopyOutcome::Copied) return copyError(outcome);
        std::shared_ptr<const dospath::Listing> listing = dospath::listingOf(hostFolder);
        const std::optional<dospath::ListedName> entry =
            listing ? listing->findHost(name) : std::nullopt;
        kept = dosFolder + (entry ? std::string(entry->dos) : dospath::dosNameAlone(name));
        return 0;
    }
    // All 99 names were taken.
    return ErrAccessDenied;
}
