// Writing text files. A created file is written beside its target and
// renamed over it when complete, so a failed save never leaves a truncated
// file; an appended record reaches the file in one write.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "platform/dos/dos_world.h"
#include "platform/dos/fault_hook.h"
#include "platform/dos/fault_words.h"
#include "platform/dos/file_calls.h"
#include "platform/dos/file_open.h"
#include "platform/dos/temp_files.h"
#include "platform/dos/text_file.h"

namespace {

constexpr std::size_t WriteBuffer = 64 * 1024;
constexpr int ErrFileNotOpen = 103;

std::string directoryOf(const std::string& hostPath) {
    std::size_t slash = hostPath.rfind('/');
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The file a creation replaces: the target of a symbolic link, so that the
// link stays.
std::string replacedFile(const std::string& hostPath) {
    return filecall::realPath(hostPath);
}

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Opens the file that receives a creation's content: a new file beside the
// target, named after this process so that a later run can tell one left
// by a crash from one still being written. 0 or the DOS error.
int openForCreation(TextFileState& s) {
    struct stat st;
    bool exists = filecall::stat(s.hostPath.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        const int error = errno;
        noteOpenFailure(hostReason(error));
        return dosworld::dosError(error);
    }
    // Only an ordinary file is replaced: a directory, a device, a pipe or a
    // socket at the name is refused, never written into (a pipe without a
    // reader would hold the save for ever) nor renamed over.
    if (exists && !S_ISREG(st.st_mode)) {
        noteOpenFailure(notAFile(st));
        return ErrAccessDenied;
    }
    if (exists && isReadOnly(st)) {
        noteOpenFailure("read-only: it has no write permission bit");
        return ErrAccessDenied;
    }
    if (!exists) {
        struct stat dir;
        if (stat(directoryOf(s.hostPath).c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) {
            noteOpenFailure("its folder " + directoryOf(s.hostPath) + " does not exist");
            return ErrPathNotFound;
        }
    }
    if (exists) s.hostPath = replacedFile(s.hostPath);
    std::size_t slash = s.hostPath.rfind('/');
    std::string temp =
        s.hostPath.substr(0, slash + 1) + temporaryName(s.hostPath.substr(slash + 1), getpid());
    int fd = faulted(FaultPoint::Open) ? -1 : filecall::makeTemporary(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        noteOpenFailure(hostReason(error));
        return dosworld::dosError(error);
    }
    s.fd = fd;
    s.tempPath = temp;
    if (exists) {
        fchmod(fd, st.st_mode & 07777);
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only root may give the file back to its owner; keep ours.
        }
    } else {
        fchmod(fd, newFileMode());
    }
    return 0;
}

// A failed write leaves no new file behind. A tolerant file keeps the
// failure for textTryClose; any other ends the program (the real end exits
// without unwinding). False, for the caller to stop.
bool failWriting(TextFileState& s, int code, const char* operation, int error) {
    if (s.fd >= 0) filecall::close(s.fd);
    s.fd = -1;
    if (!s.tempPath.empty()) filecall::unlink(s.tempPath.c_str());
    s.tempPath.clear();
    if (!s.tolerant)
        runtimeError(code, operation, faultSubject(s.dosPath, s.hostPath, hostReason(error)));
    if (s.failure == 0) {
        s.failure = code;
        s.failureWhy = hostReason(error);
    }
    s.pending.clear();
    return false;
}

// Sends what is pending to the file; a write that fails is a 101.
bool flush(TextFileState& s, const char* operation) {
    if (s.pending.empty()) return true;
    if (!writeAll(s.fd, s.pending.data(), s.pending.size()))
        return failWriting(s, ErrDiskWrite, operation, errno);
    s.written += static_cast<long long>(s.pending.size());
    s.pending.clear();
    return true;
}

void put(TextFile& f, std::string_view text, const char* operation) {
    if (f.state && f.state->failure != 0) return;
    TextFileState& s = openedForWriting(f, operation);
    s.pending.append(text);
    if (s.pending.size() >= WriteBuffer) flush(s, operation);
}

bool finishCreation(TextFileState& s) {
    if (!flush(s, "textClose")) return false;
    if (s.tempPath.empty()) return true;
    if (filecall::fsync(s.fd) != 0 && errno != EINVAL)
        return failWriting(s, ErrDiskWrite, "textClose", errno);
    int fd = s.fd;
    s.fd = -1;
    if (filecall::close(fd) != 0 || faulted(FaultPoint::Close))
        return failWriting(s, ErrDiskWrite, "textClose", errno);
    if (faulted(FaultPoint::Rename) ||
        filecall::rename(s.tempPath.c_str(), s.hostPath.c_str()) != 0)
        return failWriting(s, dosworld::dosError(errno), "textClose", errno);
    s.tempPath.clear();
    dospath::forgetListings();
    return true;
}

// The creation's file opened beside its target; 0, or the DOS error with
// the reason noted.
int openCreation(TextFileState& s, std::string_view path) {
    s.mode = TextFileState::Mode::Creating;
    s.dosPath = path;
    if (int code = dosworld::resolve(path, s.hostPath)) {
        noteOpenFailure(reasonOfCode(code));
        return code;
    }
    if (int code = openForCreation(s)) return code;
    s.pending.reserve(WriteBuffer);
    return 0;
}

}  // namespace

TextFile::TextFile() = default;
TextFile::~TextFile() = default;
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;

TextFileState& openedForWriting(TextFile& f, const char* operation) {
    if (!f.state || f.state->fd < 0 || f.state->mode == TextFileState::Mode::Reading)
        runtimeError(ErrFileNotOpen, operation);
    return *f.state;
}

void textCreate(TextFile& f, std::string_view path) {
    f.state.reset();
    auto s = std::make_unique<TextFileState>();
    if (int code = openCreation(*s, path))
        runtimeError(code, "textCreate", faultSubject(path, s->hostPath, openFailure()));
    f.state = std::move(s);
}

int textTryCreate(TextFile& f, std::string_view path, std::string& why) {
    f.state.reset();
    auto s = std::make_unique<TextFileState>();
    s->tolerant = true;
    if (int code = openCreation(*s, path)) {
        why = openFailure();
        return code;
    }
    f.state = std::move(s);
    return 0;
}

void textOpenAppend(TextFile& f, std::string_view path) {
    f.state.reset();
    auto s = std::make_unique<TextFileState>();
    s->mode = TextFileState::Mode::Appending;
    s->dosPath = path;
    if (int code = openExisting(path, O_WRONLY | O_APPEND, s->fd, s->hostPath))
        runtimeError(code, "textOpenAppend", faultSubject(path, s->hostPath, openFailure()));
    s->pending.reserve(WriteBuffer);
    f.state = std::move(s);
}

void textClose(TextFile& f) {
    if (!f.state || f.state->fd < 0) runtimeError(ErrFileNotOpen, "textClose");
    dosworld::noteOperation();
    TextFileState& s = *f.state;
    if (s.mode == TextFileState::Mode::Creating) finishCreation(s);
    if (s.mode == TextFileState::Mode::Appending) flush(s, "textClose");
    if (s.fd >= 0) {
        int fd = s.fd;
        s.fd = -1;
        if ((filecall::close(fd) != 0 || faulted(FaultPoint::Close)) &&
            s.mode != TextFileState::Mode::Reading)
            runtimeError(ErrDiskWrite, "textClose",
                         faultSubject(s.dosPath, s.hostPath, hostReason(errno)));
    }
    f.state.reset();
}

int textTryClose(TextFile& f, std::string& why) {
    if (!f.state) return 0;
    dosworld::noteOperation();
    TextFileState& s = *f.state;
    if (s.failure == 0 && s.mode == TextFileState::Mode::Creating) finishCreation(s);
    if (s.fd >= 0) {
        int fd = s.fd;
        s.fd = -1;
        if ((filecall::close(fd) != 0 || faulted(FaultPoint::Close)) &&
            s.mode != TextFileState::Mode::Reading && s.failure == 0) {
            s.failure = ErrDiskWrite;
            s.failureWhy = hostReason(errno);
        }
    }
    const int code = s.failure;
    if (code != 0) why = s.failureWhy;
    f.state.reset();
    return code;
}

void textWrite(TextFile& f, std::string_view text) {
    put(f, text, "textWrite");
}

void textWriteNumber(TextFile& f, long value) {
    put(f, std::to_string(value), "textWrite");
}

void textWriteLineEnd(TextFile& f) {
    put(f, "\r\n", "textWrite");
}
