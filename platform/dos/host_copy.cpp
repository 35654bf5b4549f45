/*
 * Copies an ordinary host file by filling a temporary file in the target's directory and giving it
 * the target's name only as the last step, so an earlier failure leaves an old target as it was.
 * copyHostFile checks source and target before it creates anything, then writes, syncs and closes
 * the temporary before putInPlace. Between steps, Copied means "go on"; a failed call is judged by
 * errno, which must be read before another call changes it.
 */
#include "platform/dos/host_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/fault_hook.h"
#include "platform/dos/temp_files.h"

namespace {

// Closes on every path out of the copy.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now, so that a late write error is seen.
    bool close() {
        // The field is emptied first, so the destructor cannot close the same number again.
        // Holding nothing counts as success.
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || (::close(fd) == 0 && !faulted(FaultPoint::Close));
    }

  private:
    int fd_;
};

// An exhausted quota counts as a full disk; every other error becomes CreateFailed.
CopyOutcome writeFailure(int error) {
    return (error == ENOSPC || error == EDQUOT) ? CopyOutcome::DiskFull : CopyOutcome::CreateFailed;
}

// A new file beside the target; its dot name keeps it out of DOS listings
// while it fills.
int createTemporary(const std::string& target, std::string& name) {
    std::string::size_type slash = target.rfind('/');
    std::string directory =
        slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    // Keeps counting across calls, so one process does not repeat a name soon; the process id
    // separates processes.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = directory + copyTemporaryName(::getpid(), ++counter);
        int fd = faulted(FaultPoint::Open)
                     ? -1
                     : ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another try.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

CopyOutcome copyBytes(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = faulted(FaultPoint::Read) ? -1 : ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return CopyOutcome::ReadFailed;
        if (got == 0) return CopyOutcome::Copied;
        // A write may take less than asked: of 65536 bytes read, 40000 may go first, and the next
        // round writes 25536 from buffer + 40000.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = faulted(FaultPoint::Write)
                              ? -1
                              : ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return writeFailure(errno);
            done += put;
        }
    }
}

// Opens the source without blocking on a FIFO or a device: only an ordinary
// file is copied.
CopyOutcome openSource(const std::string& source, Descriptor& fd, struct stat& info) {
    int raw =
        faulted(FaultPoint::Open) ? -1 : ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (raw < 0)
        return (errno == EACCES || errno == EPERM) ? CopyOutcome::SourceDenied
                                                   : CopyOutcome::SourceMissing;
    fd.reset(raw);
    // Checked on the open descriptor, so the file examined is the one read.
    if (::fstat(raw, &info) != 0 || !S_ISREG(info.st_mode)) return CopyOutcome::SourceMissing;
    int flags = ::fcntl(raw, F_GETFL);
    if (flags >= 0) ::fcntl(raw, F_SETFL, flags & ~O_NONBLOCK);
    return CopyOutcome::Copied;
}

// The finished copy takes its name: over an old file, or only where none
// is. A file system without hard links (FAT media) gets a look first.
bool putInPlace(const std::string& temporary, const std::string& target, bool replace) {
    if (faulted(FaultPoint::Rename)) return false;
    if (!replace) {
        // Unlike rename, link fails when the name is taken instead of replacing its owner.
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return true;
        }
        if (errno == EEXIST) return false;
        struct stat taken {};
        // lstat also sees a dangling symbolic link as a taken name. EEXIST is what copyHostFile
        // turns into TargetExists.
        if (::lstat(target.c_str(), &taken) == 0) {
            errno = EEXIST;
            return false;
        }
    }
    return ::rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace

CopyOutcome copyHostFile(const std::string& source, const std::string& target, bool replace) {
    Descriptor in;
    struct stat from {};
    CopyOutcome opened = openSource(source, in, from);
    if (opened != CopyOutcome::Copied) return opened;

    struct stat existing {};
    bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && !replace) return CopyOutcome::TargetExists;
    if (replacing) {
        // Device and inode also catch one file reached through two hard links or a symbolic link.
        if (existing.st_dev == from.st_dev && existing.st_ino == from.st_ino)
            return CopyOutcome::SameFile;
        if (!S_ISREG(existing.st_mode)) return CopyOutcome::CreateFailed;
        // Needs its own test, because rename does not ask for write permission on the file it
        // replaces.
        if ((existing.st_mode & 0222) == 0) return CopyOutcome::TargetReadOnly;
    }

    std::string temporary;
    Descriptor out(createTemporary(target, temporary));
    if (out.get() < 0) return writeFailure(errno);

    CopyOutcome outcome = copyBytes(in.get(), out.get());
    if (outcome == CopyOutcome::Copied && replacing) ::fchmod(out.get(), existing.st_mode & 07777);
    if (outcome == CopyOutcome::Copied) {
        // Set after the last write, which would otherwise renew the modification time.
        const struct timespec times[2] = {from.st_atim, from.st_mtim};
        ::futimens(out.get(), times);
        // Synced before the rename, so that a crash is less likely to leave the name on incomplete
        // data.
        if (::fsync(out.get()) != 0) outcome = writeFailure(errno);
    }
    // Closes after a failure too, but the first failure is the one reported.
    if (!out.close() && outcome == CopyOutcome::Copied) outcome = writeFailure(errno);
    if (outcome == CopyOutcome::Copied && !putInPlace(temporary, target, replace))
        outcome = errno == EEXIST ? CopyOutcome::TargetExists : writeFailure(errno);
    if (outcome != CopyOutcome::Copied) ::unlink(temporary.c_str());
    return outcome;
}
