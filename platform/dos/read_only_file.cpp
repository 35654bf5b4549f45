/*
 * Holds one descriptor from a successful open until the next open or destruction. Reads are
 * positioned by offset and move no file position, so they may come in any order.
 */
#include "platform/dos/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/fault_hook.h"
#include "platform/dos/file_open.h"

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) close(fd_);
}

int ReadOnlyFile::open(std::string_view dosPath) {
    if (fd_ >= 0) close(fd_);
    // Cleared before the attempt, so no closed descriptor or old size outlives a failed open.
    fd_ = -1;
    size_ = 0;
    if (int code = openExisting(dosPath, O_RDONLY, fd_, hostPath_)) return code;
    struct stat st;
    if (fstat(fd_, &st) != 0) {
        close(fd_);
        fd_ = -1;
        return ErrAccessDenied;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

std::size_t ReadOnlyFile::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t length) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < length) {
        ssize_t n = faulted(FaultPoint::Read)
                        ? -1
                        : pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file; bytes gathered before an error still count.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}
