// An advisory lock over a whole file, so that two launchers on one home
// directory take turns at KOLVE.DAT: the search for a record and the write
// that follows it are one step for the other launcher.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/fault_words.h"
#include "platform/dos/file_calls.h"
#include "platform/dos/file_open.h"

// A lock of its own opening, released when that opening closes: the
// file's other openings may close first without giving it up. Read access
// is enough, so a read-only file still ends with its own report at the
// opening for writing, as without the lock; a missing file ends with the
// report of the reader's opening, which it comes before.
FileLock::FileLock(std::string_view path) {
    dosworld::noteOperation();
    std::string hostPath;
    if (int code = openExisting(path, O_RDONLY, fd_, hostPath))
        runtimeError(code, "textOpenRead", faultSubject(path, hostPath, openFailure()));
    while (filecall::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        // A file system without locks: store unguarded rather than refuse
        // the user's comment.
        break;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) filecall::close(fd_);
}
