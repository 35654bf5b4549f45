#include "platform/host/view_placing.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/file_open.h"
#include "platform/dos/temp_files.h"

namespace {

// The mark of a file kept beside the host's own: GAME-DOS.ATR.
constexpr const char* KeptMark = "-DOS";
constexpr unsigned MostTries = 100;

bool isFree(int folderFd, const std::string& name) {
    struct stat info {};
    return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// "GAME-DOS.ATR", then "GAME-DOS2.ATR"; a name whose only dot leads it has
// no extension.
std::string besideName(const std::string& hostName, unsigned attempt) {
    std::size_t dot = hostName.rfind('.');
    if (dot == 0 || dot == std::string::npos) dot = hostName.size();
    std::string mark = KeptMark;
    if (attempt > 1) mark += std::to_string(attempt);
    return hostName.substr(0, dot) + mark + hostName.substr(dot);
}

// Copies the open file `source` into a new file `name` of the folder, whole:
// its bytes, mode and times. 0 or the errno.
int copyInto(int source, const struct stat& info, int folderFd, const std::string& name) {
    int target = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          info.st_mode & 07777);
    if (target < 0) return errno;
    int error = 0;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        if (!writeAll(target, buffer, static_cast<std::size_t>(got))) {
            error = errno;
            break;
        }
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (error == 0 && ::futimens(target, times) != 0) error = errno;
    if (error == 0 && ::fsync(target) != 0) error = errno;
    if (::close(target) != 0 && error == 0) error = errno;
    if (error != 0) ::unlinkat(folderFd, name.c_str(), 0);
    return error;
}

// The file copied to a temporary name beside its place, then given the
// place while it is free. 0, EEXIST when the place is taken, or the errno.
int copyAcross(int viewFd, const std::string& viewName, int hostFd, const std::string& hostName) {
    int source = ::openat(viewFd, viewName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) return errno;
    struct stat info {};
    int error = ::fstat(source, &info) == 0 ? 0 : errno;
    std::string temporary;
    for (unsigned number = 1; error == 0; ++number) {
        temporary = copyTemporaryName(::getpid(), number);
        error = copyInto(source, info, hostFd, temporary);
        if (error != EEXIST || number == MostTries) break;
        error = 0;
    }
    ::close(source);
    if (error != 0) return error;
    error = moveIfFree(hostFd, temporary, hostFd, hostName);
    if (error != 0) {
        ::unlinkat(hostFd, temporary.c_str(), 0);
        return error;
    }
    ::unlinkat(viewFd, viewName.c_str(), 0);
    return 0;
}

// Moved, or copied when the host is another file system.
int placeAt(int viewFd, const std::string& viewName, int hostFd, const std::string& hostName) {
    int error = moveIfFree(viewFd, viewName, hostFd, hostName);
    if (error == EXDEV) error = copyAcross(viewFd, viewName, hostFd, hostName);
    return error;
}

}  // namespace

int moveIfFree(int fromFd, const std::string& fromName, int toFd, const std::string& toName) {
    if (::renameat2(fromFd, fromName.c_str(), toFd, toName.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // A file system that cannot refuse a taken name itself: looked at first.
    if (errno != EINVAL) return errno;
    if (!isFree(toFd, toName)) return EEXIST;
    return ::renameat(fromFd, fromName.c_str(), toFd, toName.c_str()) == 0 ? 0 : errno;
}

Placing placeFile(int viewFd, const std::string& viewName, int hostFd,
                  const std::string& hostName) {
    Placing placing;
    placing.error = placeAt(viewFd, viewName, hostFd, hostName);
    if (placing.error == 0) {
        placing.outcome = Placing::Placed;
        placing.name = hostName;
        return placing;
    }
    for (unsigned attempt = 1; placing.error == EEXIST && attempt <= MostTries; ++attempt) {
        std::string beside = besideName(hostName, attempt);
        int error = placeAt(viewFd, viewName, hostFd, beside);
        if (error == 0) {
            placing.outcome = Placing::Beside;
            placing.name = beside;
            return placing;
        }
        // The name was free, yet the file could not go there: say why.
        if (error != EEXIST) placing.error = error;
    }
    return placing;
}

Placing placeFolder(int hostFd, const std::string& hostName, unsigned mode) {
    Placing placing;
    for (unsigned attempt = 0; attempt <= MostTries; ++attempt) {
        std::string name = attempt == 0 ? hostName : besideName(hostName, attempt);
        if (::mkdirat(hostFd, name.c_str(), mode & 07777) != 0) {
            int error = errno;
            struct stat info {};
            // The host has that folder: what the tool put in it joins it.
            bool folder = error == EEXIST &&
                          ::fstatat(hostFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISDIR(info.st_mode);
            if (error == EEXIST && !folder) continue;
            if (!folder) {
                placing.error = error;
                return placing;
            }
        }
        placing.outcome = attempt == 0 ? Placing::Placed : Placing::Beside;
        placing.name = name;
        placing.error = 0;
        return placing;
    }
    placing.error = EEXIST;
    return placing;
}
