#include "platform/file_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/dos_world.h"
#include "platform/fault_hook.h"

int openExisting(std::string_view dosPath, int flags, int& fd, std::string& hostPath) {
    fd = -1;
    if (int code = dosworld::resolve(dosPath, hostPath)) return code;
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0) return dosworld::openError(errno, hostPath);
    if (S_ISDIR(st.st_mode)) return ErrAccessDenied;
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    // A device or a pipe is no DOS file: reading one could wait or run on
    // for ever (a KOLVE.DAT linked to /dev/zero would hang every lookup).
    if (!writing && !S_ISREG(st.st_mode)) return ErrAccessDenied;
    if (writing && isReadOnly(st)) return ErrAccessDenied;
    fd = faulted(FaultPoint::Open) ? -1 : open(hostPath.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return dosworld::openError(errno, hostPath);
    return 0;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = faulted(FaultPoint::Write) ? -1 : write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAllAt(int fd, const char* data, std::size_t size, long long offset) {
    while (size > 0) {
        ssize_t n =
            faulted(FaultPoint::Write) ? -1 : pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}
