#include "platform/dos/file_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/fault_hook.h"
#include "platform/dos/fault_words.h"
#include "platform/dos/file_calls.h"

namespace {

std::string lastOpenFailure;

}  // namespace

const std::string& openFailure() {
    return lastOpenFailure;
}

void noteOpenFailure(std::string reason) {
    lastOpenFailure = std::move(reason);
}

int openExisting(std::string_view dosPath, int flags, int& fd, std::string& hostPath) {
    fd = -1;
    if (int code = dosworld::resolve(dosPath, hostPath)) {
        noteOpenFailure(reasonOfCode(code));
        return code;
    }
    struct stat st;
    if (filecall::stat(hostPath.c_str(), &st) != 0) {
        const int error = errno;
        noteOpenFailure(hostReason(error));
        return dosworld::openError(error, hostPath);
    }
    // A directory, a device, a pipe or a socket is no DOS file: reading one
    // could wait or run on for ever (a KOLVE.DAT linked to /dev/zero would
    // hang every lookup), opening a pipe for writing waits for a reader.
    if (!S_ISREG(st.st_mode)) {
        noteOpenFailure(notAFile(st));
        return ErrAccessDenied;
    }
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (writing && isReadOnly(st)) {
        noteOpenFailure("read-only: it has no write permission bit");
        return ErrAccessDenied;
    }
    // Without waiting, and looked at again once open: the name may have
    // been given to a pipe since the test above. An ordinary file ignores
    // O_NONBLOCK.
    fd = faulted(FaultPoint::Open)
             ? -1
             : filecall::open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        noteOpenFailure(hostReason(error));
        return dosworld::openError(error, hostPath);
    }
    if (filecall::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        noteOpenFailure(notAFile(st));
        filecall::close(fd);
        fd = -1;
        return ErrAccessDenied;
    }
    return 0;
}

namespace {

// The whole of `data`, at `offset` where one is given (the file's position
// left as it is), else at the file's position; a write that takes nothing
// is a full disk.
bool writeEvery(int fd, const char* data, std::size_t size, std::optional<long long> offset) {
    while (size > 0) {
        ssize_t n = faulted(FaultPoint::Write) ? -1
                    : offset ? filecall::pwrite(fd, data, size, static_cast<off_t>(*offset))
                             : filecall::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        if (offset) *offset += n;
    }
    return true;
}

}  // namespace

bool writeAll(int fd, const char* data, std::size_t size) {
    return writeEvery(fd, data, size, std::nullopt);
}

bool writeAllAt(int fd, const char* data, std::size_t size, long long offset) {
    return writeEvery(fd, data, size, offset);
}
