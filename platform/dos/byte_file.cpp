// Files of bytes: the size query of the catalogue and the in-place record
// rewrite of the database. Written bytes are gathered and sent in one write
// when the position moves or the file is closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/fault_hook.h"
#include "platform/dos/fault_words.h"
#include "platform/dos/file_calls.h"
#include "platform/dos/file_open.h"

namespace {

constexpr std::size_t WriteBuffer = 64 * 1024;
constexpr int ErrFileNotOpen = 103;

}  // namespace

// While `pending` holds bytes, they are one unbroken run and `position` equals `pendingAt +
// pending.size()`.
struct ByteFileState {
    int fd = -1;
    bool writable = false;
    long long position = 0;
    std::string pending;  // bytes for [pendingAt, pendingAt + size)
    long long pendingAt = 0;
    std::string dosPath;
    std::string hostPath;

    // Closes the descriptor but sends nothing: pending bytes reach the file only through flush, so
    // a writer must finish with byteClose.
    ~ByteFileState() {
        if (fd >= 0) filecall::close(fd);
    }
};

// Defaulted here because unique_ptr needs the complete ByteFileState to delete it, and the header
// only declares that type.
ByteFile::ByteFile() = default;
ByteFile::~ByteFile() = default;
ByteFile::ByteFile(ByteFile&&) noexcept = default;
ByteFile& ByteFile::operator=(ByteFile&&) noexcept = default;

namespace {

ByteFileState& opened(ByteFile& f, const char* operation) {
    if (!f.state || f.state->fd < 0) runtimeError(ErrFileNotOpen, operation);
    return *f.state;
}

void flush(ByteFileState& s, const char* operation) {
    if (s.pending.empty()) return;
    if (!writeAllAt(s.fd, s.pending.data(), s.pending.size(), s.pendingAt))
        runtimeError(ErrDiskWrite, operation,
                     faultSubject(s.dosPath, s.hostPath, hostReason(errno)));
    // `pendingAt` may go stale here, since byteWrite sets it again with the first byte of the next
    // run.
    s.pending.clear();
}

void openBytes(ByteFile& f, std::string_view path, bool writable, const char* operation) {
    f.state.reset();
    dosworld::noteOperation();
    auto s = std::make_unique<ByteFileState>();
    s->writable = writable;
    s->dosPath = path;
    if (int code = openExisting(path, writable ? O_RDWR : O_RDONLY, s->fd, s->hostPath))
        runtimeError(code, operation, faultSubject(path, s->hostPath, openFailure()));
    // Handed over only after a successful open, so a failed one leaves `f` closed.
    f.state = std::move(s);
}

}  // namespace

void byteOpenRead(ByteFile& f, std::string_view path) {
    openBytes(f, path, false, "byteOpenRead");
}

void byteOpenReadWrite(ByteFile& f, std::string_view path) {
    openBytes(f, path, true, "byteOpenReadWrite");
}

std::int32_t byteSize(ByteFile& f) {
    ByteFileState& s = opened(f, "byteSize");
    // Gathered bytes may extend the file, and fstat sees only what was written.
    flush(s, "byteSize");
    struct stat st;
    if (filecall::fstat(s.fd, &st) != 0)
        runtimeError(dosworld::dosError(errno), "byteSize",
                     faultSubject(s.dosPath, s.hostPath, hostReason(errno)));
    return st.st_size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(st.st_size);
}

void byteSeek(ByteFile& f, std::int32_t position) {
    ByteFileState& s = opened(f, "byteSeek");
    if (position < 0) runtimeError(ErrAccessDenied, "byteSeek");
    // The run must go out before the position moves, as it has a single start. After a seek to 128
    // and three writes, `pendingAt` is 128 and `position` 131; a seek to 512 first writes those
    // three bytes at 128.
    flush(s, "byteSeek");
    s.position = position;
}

void byteWrite(ByteFile& f, std::uint8_t value) {
    ByteFileState& s = opened(f, "byteWrite");
    if (!s.writable) runtimeError(ErrAccessDenied, "byteWrite");
    if (s.pending.empty()) s.pendingAt = s.position;
    s.pending.push_back(static_cast<char>(value));
    ++s.position;
    if (s.pending.size() >= WriteBuffer) flush(s, "byteWrite");
}

void byteClose(ByteFile& f) {
    ByteFileState& s = opened(f, "byteClose");
    dosworld::noteOperation();
    flush(s, "byteClose");
    int fd = s.fd;
    // Cleared before the close, so that if the report's handler throws, the destructor does not
    // close the same descriptor twice.
    s.fd = -1;
    // A failed close matters only for a writable file, where it can mean lost data; after reading
    // it is ignored.
    if ((filecall::close(fd) != 0 || faulted(FaultPoint::Close)) && s.writable)
        runtimeError(ErrDiskWrite, "byteClose",
                     faultSubject(s.dosPath, s.hostPath, hostReason(errno)));
    f.state.reset();
}
