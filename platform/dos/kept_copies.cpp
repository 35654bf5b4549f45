// Copies that must not be lost: telling whether a file changed, putting a
// changed copy back over its original, keeping it under a free name beside
// it or where it is.

#include <fcntl.h>
#include <stdio.h>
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

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/fault_hook.h"
#include "platform/dos/file_open.h"
#include "platform/dos/host_copy.h"
#include "platform/dos/temp_files.h"
#include "platform/dospath/dos_path.h"
#include "platform/dospath/upper_case.h"

namespace {

// FNV-1a over the bytes: a change of content shows, with the size beside it.
constexpr std::uint64_t HashStart = 14695981039346656037ull;
constexpr std::uint64_t HashPrime = 1099511628211ull;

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
    return ::realpath(hostPath.c_str(), real) ? std::string(real) : hostPath;
}

std::string nameOf(const std::string& hostPath) {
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

constexpr int MostKeptNames = 99;

std::string directoryOf(const std::string& hostPath) {
    std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The host file an image's DOS path stands for: the one it was held as
// when it was mounted, whether or not it is still there, else the one it
// names now.
std::string imageHostPath(std::string_view image) {
    const std::string full = expandPath(image);
    std::string held = dosworld::heldHostPath(full);
    return held.empty() ? hostPathOf(full) : held;
}

// "Game-XLIT.ATR", then "Game-XLIT2.ATR": the stem of the image's host
// name, the mark, the number from the second on, the source's extension in
// capitals.
std::string keptName(const std::string& hostImage, const std::string& hostSource,
                     std::string_view mark, int number) {
    std::string stem, extension, ignored;
    splitName(nameOf(hostImage), stem, ignored);
    splitName(nameOf(hostSource), ignored, extension);
    return stem + std::string(mark) + (number > 1 ? std::to_string(number) : std::string()) +
           dospath::upperAscii(extension);
}

KeptCopy keptAt(const std::string& hostPath) {
    return {dospath::hostToDos(dosworld::driveMap(), hostPath), hostPath};
}

// A rename that never replaces: a new link, else (a file system without
// links) the kernel's rename that refuses to. 0, or the errno (EEXIST when
// the name is taken).
int renameIfFree(const std::string& from, const std::string& to) {
    if (faulted(FaultPoint::Rename)) return errno != 0 ? errno : EIO;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

}  // namespace

bool digestFile(std::string_view path, FileDigest& digest) {
    int fd = -1;
    std::string hostPath;
    if (openExisting(path, O_RDONLY, fd, hostPath) != 0) return false;
    std::uint64_t hash = HashStart;
    std::int64_t size = 0;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ::close(fd);
            if (got < 0) return false;
            digest = FileDigest{size, hash};
            return true;
        }
        for (ssize_t i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= HashPrime;
        }
        size += got;
    }
}

int replaceFile(std::string_view source, std::string_view target) {
    std::string hostSource, hostTarget;
    if (int code = dosworld::resolve(expandPath(source), hostSource)) return code;
    if (int code = dosworld::resolve(expandPath(target), hostTarget)) return code;
    struct stat info {};
    if (::stat(hostTarget.c_str(), &info) != 0) return dosworld::openError(errno, hostTarget);
    if (!S_ISREG(info.st_mode) || isReadOnly(info)) return ErrAccessDenied;
    const std::string replaced = realFile(hostTarget);
    removeStaleTemporaries(directoryOf(replaced));
    const dosworld::FileIdentity before = dosworld::identityOf(replaced);
    int code = copyError(copyHostFile(hostSource, replaced));
    // The new file is the one a mount of the old one means: its next launch
    // is given it, as the screen still shows it mounted.
    if (code == 0) dosworld::renewHolds(before, replaced);
    forgetChanges();
    return code;
}

int keepCopyBeside(std::string_view source, std::string_view image, std::string_view mark,
                   KeptCopy& kept) {
    std::string hostSource;
    if (int code = dosworld::resolve(expandPath(source), hostSource)) return code;
    const std::string hostImage = imageHostPath(image);
    const std::string folder = directoryOf(hostImage);
    struct stat info {};
    if (hostImage.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return ErrPathNotFound;
    removeStaleTemporaries(folder);
    const std::string prefix = folder == "/" ? std::string() : folder;
    for (int number = 1; number <= MostKeptNames; ++number) {
        const std::string name = keptName(hostImage, hostSource, mark, number);
        CopyOutcome outcome = copyHostFile(hostSource, prefix + "/" + name, false);
        if (outcome == CopyOutcome::TargetExists) continue;
        forgetChanges();
        if (outcome != CopyOutcome::Copied) return copyError(outcome);
        kept = keptAt(prefix + "/" + name);
        return 0;
    }
    return ErrAccessDenied;
}

int keepByRenaming(std::string_view source, std::string_view image, std::string_view mark,
                   KeptCopy& kept) {
    std::string hostSource;
    if (int code = dosworld::resolve(expandPath(source), hostSource)) return code;
    const std::string hostImage = imageHostPath(image);
    const std::string folder = directoryOf(hostSource);
    const std::string prefix = folder == "/" ? std::string() : folder;
    for (int number = 1; number <= MostKeptNames; ++number) {
        const std::string target = prefix + "/" + keptName(hostImage, hostSource, mark, number);
        const int error = renameIfFree(hostSource, target);
        if (error == EEXIST) continue;
        forgetChanges();
        if (error != 0) return dosworld::dosError(error);
        kept = keptAt(target);
        return 0;
    }
    return ErrAccessDenied;
}
