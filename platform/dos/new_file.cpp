// A new file made whole beside its place and then linked in under its
// name, so that it appears complete or not at all and never takes the
// place of a file that another program made meanwhile.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/fault_hook.h"
#include "platform/dos/fault_words.h"
#include "platform/dos/file_open.h"
#include "platform/dos/temp_files.h"

namespace {

std::string directoryOf(const std::string& hostPath) {
    std::size_t slash = hostPath.rfind('/');
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the bytes into a fresh dot file beside the target (out of DOS
// listings while it fills), named after this process, so that a later run
// removes it should this one be killed meanwhile. 0 and its name, or the
// errno.
int writeBeside(const std::string& hostPath, std::string_view bytes, std::string& temp) {
    std::size_t slash = hostPath.rfind('/');
    temp = hostPath.substr(0, slash + 1) + temporaryName(hostPath.substr(slash + 1), getpid());
    int fd = faulted(FaultPoint::Open) ? -1 : mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        temp.clear();
        return errno;
    }
    fchmod(fd, newFileMode());
    int error = 0;
    if (!writeAll(fd, bytes.data(), bytes.size())) error = errno;
    if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (close(fd) != 0 || faulted(FaultPoint::Close)) {
        if (error == 0) error = errno;
    }
    return error;
}

// A hard link fails rather than replace; a file system without links
// gets a rename that refuses to replace, where the kernel has one.
int moveIntoPlace(const std::string& temp, const std::string& hostPath) {
    if (faulted(FaultPoint::Rename)) return errno;
    if (link(temp.c_str(), hostPath.c_str()) == 0) {
        unlink(temp.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, hostPath.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

}  // namespace

bool isDosFileName(std::string_view name) {
    return dospath::isValidDosName(name);
}

int createNewFile(std::string_view path, std::string_view bytes) {
    std::string ignored;
    return createNewFile(path, bytes, ignored);
}

int createNewFile(std::string_view path, std::string_view bytes, std::string& why) {
    dosworld::noteOperation();
    std::string hostPath;
    if (int code = dosworld::resolve(dosworld::fullPath(path), hostPath)) return code;
    struct stat st;
    // A dangling link answers to the name as well: nothing is written through it.
    if (lstat(hostPath.c_str(), &st) == 0) return ErrFileExists;
    struct stat directory;
    if (stat(directoryOf(hostPath).c_str(), &directory) != 0 || !S_ISDIR(directory.st_mode))
        return ErrPathNotFound;

    // What a killed run left in this folder goes first.
    removeStaleTemporaries(directoryOf(hostPath));
    std::string temp;
    int error = writeBeside(hostPath, bytes, temp);
    if (error == 0) error = moveIntoPlace(temp, hostPath);
    if (error != 0 && !temp.empty()) unlink(temp.c_str());
    dospath::forgetListings();
    if (error == EEXIST) return ErrFileExists;
    if (error != 0 && error != ENOSPC && error != EDQUOT) why = hostReason(error);
    return error == 0 ? 0 : dosworld::dosError(error);
}
