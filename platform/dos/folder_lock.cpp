// A folder taken by one launcher at a time: an exclusive advisory lock on
// the folder itself, so that no file is made for it. The opening is left to
// the programs started while it is held, on purpose: the folder stays taken
// while one of them runs, even if the launcher is killed meanwhile.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"

FolderLock::FolderLock(std::string_view dosFolder) {
    dosworld::noteOperation();
    const std::string host = hostPathOf(dosFolder);
    if (host.empty()) return;
    fd_ = ::open(host.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd_ < 0) return;
    int locked;
    do {
        locked = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return;
    // A file system without locks: the folder is used unguarded, as it
    // was before there was a lock.
    busy_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}
