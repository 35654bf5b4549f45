// An advisory lock for a file that is saved by writing a new one beside it
// and renaming it over the old: a lock on the old file would guard nothing
// once the rename is done, so the lock is taken again until the file it is
// held on is still the one that the name names.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/fault_words.h"

namespace {

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file under the name, made empty when there is none. 0 and the
// descriptor, or the DOS error.
int openNamed(const std::string& hostPath, int& fd, std::string& why) {
    fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT)
        fd = open(hostPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, newFileMode());
    if (fd < 0) {
        const int error = errno;
        why = hostReason(error);
        return dosworld::openError(error, hostPath);
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = notAFile(st);
        close(fd);
        fd = -1;
        return ErrAccessDenied;
    }
    return 0;
}

bool stillNamed(int fd, const std::string& hostPath) {
    struct stat held, named;
    if (fstat(fd, &held) != 0 || stat(hostPath.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

ReplaceLock::ReplaceLock(std::string_view path) {
    int code = 0;
    std::string why;
    take(path, code, why);
    if (code != 0) runtimeError(code, "textCreate");
}

ReplaceLock::ReplaceLock(std::string_view path, int& code, std::string& why) {
    code = 0;
    take(path, code, why);
}

void ReplaceLock::take(std::string_view path, int& code, std::string& why) {
    dosworld::noteOperation();
    std::string hostPath;
    if ((code = dosworld::resolve(dosworld::fullPath(path), hostPath)) != 0) {
        why = reasonOfCode(code);
        return;
    }
    for (;;) {
        if ((code = openNamed(hostPath, fd_, why)) != 0) return;
        int locked;
        do {
            locked = flock(fd_, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        // A file system without locks: store unguarded rather than refuse.
        if (locked != 0 || stillNamed(fd_, hostPath)) break;
        close(fd_);
        fd_ = -1;
    }
    dospath::forgetListings();
}

ReplaceLock::~ReplaceLock() {
    if (fd_ >= 0) close(fd_);
}
