#include "platform/file_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/dos_world.h"
#include "platform/fault_hook.h"
#include "platform/file_calls.h"

int openExisting(std::string_view dosPath, int flags, int& fd, std::string& hostPath) {
    fd = -1;
    if (int code = dosworld::resolve(dosPath, hostPath)) return code;
    struct stat st;
    if (filecall::stat(hostPath.c_str(), &st) != 0) return dosworld::openError(errno, hostPath);
    // A directory, a device, a pipe or a socket is no DOS file: reading one
    // could wait or run on for ever (a KOLVE.DAT linked to /dev/zero would
    // hang every lookup), opening a pipe for writing waits for a reader.
    if (!S_ISREG(st.st_mode)) return ErrAccessDenied;
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (writing && isReadOnly(st)) return ErrAccessDenied;
    // Without waiting, and looked at again once open: the name may have
    // been given to a pipe since the test above. An ordinary file ignores
    // O_NONBLOCK.
    fd = faulted(FaultPoint::Open)
             ? -1
             : filecall::open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return dosworld::openError(errno, hostPath);
    if (filecall::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        filecall::close(fd);
        fd = -1;
        return ErrAccessDenied;
    }
    return 0;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // A hook that chooses EINTR is retried like a real interruption, and is asked again on the
        // next round.
        ssize_t n = faulted(FaultPoint::Write) ? -1 : filecall::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, and the caller would report a stale one.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        // After a short write only the remainder is sent: if 4 of 10 bytes went out, the next call
        // starts at the fifth with size 6.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The offset advances together with the data, so the descriptor's own position plays no part.
// After a failure, the pieces already written stay in the file.
bool writeAllAt(int fd, const char* data, std::size_t size, long long offset) {
    while (size > 0) {
        ssize_t n = faulted(FaultPoint::Write)
                        ? -1
                        : filecall::pwrite(fd, data, size, static_cast<off_t>(offset));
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
