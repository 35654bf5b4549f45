/*
 * Sends each file call either to the system or to a folder held in memory. Calls with a path
 * decide by the folder's prefix, calls with a descriptor by looking up its number. Names and
 * openings share the same byte buffers, while each opening has its own offset and flags. Failures
 * in memory set errno and return -1 like the system's. useMemoryFolder must run before the
 * functions that set, fetch or clear files or limit reads, because those use the folder without
 * testing for it.
 */
#include "platform/dos/file_calls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

using Bytes = std::shared_ptr<std::string>;

// Descriptors of memory files are numbered far above any the system gives.
constexpr int FirstMemoryFd = 1 << 28;

struct OpenMemoryFile {
    // Shared with the name table, so an opening keeps working after its file is renamed or
    // removed, and sees what other openings of the same buffer write.
    Bytes bytes;
    long long offset = 0;
    int flags = 0;
};

struct MemoryFolder {
    std::string folder;  // with a trailing slash
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, Bytes, std::less<>> files;
    std::unordered_map<int, OpenMemoryFile> open;
    // Only counts up, so a closed descriptor's number is not given to a later opening of the same
    // folder.
    int nextFd = FirstMemoryFd;
    unsigned nextTemporary = 0;
    std::size_t readLimit = 0;
};

std::unique_ptr<MemoryFolder> memory;

// The bare name when `path` is a file directly in the memory folder.
bool inMemory(const char* path, std::string_view& name) {
    if (!memory) return false;
    std::string_view p(path);
    if (p.size() <= memory->folder.size() || p.compare(0, memory->folder.size(), memory->folder))
        return false;
    name = p.substr(memory->folder.size());
    // Only direct children count: with folder "/T/", "/T/A" is in memory but "/T/SUB/A" goes to
    // the disk. `name` points into `path` and lives no longer than it.
    return name.find('/') == std::string_view::npos;
}

OpenMemoryFile* openedInMemory(int fd) {
    // Returns null for a system descriptor or a closed memory one; callers then pass the number on
    // to the system.
    if (!memory || fd < FirstMemoryFd) return nullptr;
    auto it = memory->open.find(fd);
    return it == memory->open.end() ? nullptr : &it->second;
}

int fail(int error) {
    errno = error;
    return -1;
}

void fillStatus(const std::string& bytes, struct stat* st) {
    *st = {};
    st->st_mode = S_IFREG | 0644;
    st->st_size = static_cast<off_t>(bytes.size());
    st->st_nlink = 1;
    st->st_uid = getuid();
    st->st_gid = getgid();
}

int openMemory(const Bytes& bytes, int flags) {
    int fd = memory->nextFd++;
    memory->open[fd] = OpenMemoryFile{bytes, 0, flags};
    return fd;
}

// Writes at `offset` without moving the opening's own offset. A gap past the end is filled with
// zeros: 3 bytes at offset 5 of a 2-byte file make it 8 bytes long.
ssize_t writeMemory(OpenMemoryFile& f, const void* data, std::size_t size, long long offset) {
    if ((f.flags & O_ACCMODE) == O_RDONLY) return fail(EBADF);
    std::string& bytes = *f.bytes;
    if (bytes.size() < static_cast<std::size_t>(offset) + size)
        bytes.resize(static_cast<std::size_t>(offset) + size, '\0');
    std::memcpy(bytes.data() + offset, data, size);
    return static_cast<ssize_t>(size);
}

}  // namespace

namespace filecall {

int stat(const char* path, struct stat* st) {
    std::string_view name;
    if (!inMemory(path, name)) return ::stat(path, st);
    auto it = memory->files.find(name);
    if (it == memory->files.end()) return fail(ENOENT);
    fillStatus(*it->second, st);
    return 0;
}

// In memory this opens only names already present; the flags are kept for the access and append
// checks of later calls.
int open(const char* path, int flags) {
    std::string_view name;
    if (!inMemory(path, name)) return ::open(path, flags);
    auto it = memory->files.find(name);
    if (it == memory->files.end()) return fail(ENOENT);
    return openMemory(it->second, flags);
}

int fstat(int fd, struct stat* st) {
    if (OpenMemoryFile* f = openedInMemory(fd)) {
        fillStatus(*f->bytes, st);
        return 0;
    }
    return ::fstat(fd, st);
}

ssize_t read(int fd, void* data, std::size_t size) {
    OpenMemoryFile* f = openedInMemory(fd);
    if (!f) return ::read(fd, data, size);
    if ((f->flags & O_ACCMODE) == O_WRONLY) return fail(EBADF);
    const std::string& bytes = *f->bytes;
    // Clamping to the size keeps the subtraction below from wrapping round; at the end, the read
    // returns 0.
    std::size_t at = std::min(bytes.size(), static_cast<std::size_t>(f->offset));
    std::size_t n = std::min(size, bytes.size() - at);
    // With a limit of 4, a 9-byte file arrives as 4, 4, 1 and then 0 bytes.
    if (memory->readLimit > 0) n = std::min(n, memory->readLimit);
    std::memcpy(data, bytes.data() + at, n);
    f->offset = static_cast<long long>(at + n);
    return static_cast<ssize_t>(n);
}

ssize_t write(int fd, const void* data, std::size_t size) {
    OpenMemoryFile* f = openedInMemory(fd);
    if (!f) return ::write(fd, data, size);
    // Taken afresh at each write, because another opening may have lengthened the file.
    if (f->flags & O_APPEND) f->offset = static_cast<long long>(f->bytes->size());
    ssize_t n = writeMemory(*f, data, size, f->offset);
    if (n > 0) f->offset += n;
    return n;
}

ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) {
    OpenMemoryFile* f = openedInMemory(fd);
    if (!f) return ::pwrite(fd, data, size, offset);
    return writeMemory(*f, data, size, offset);
}

int fsync(int fd) {
    return openedInMemory(fd) ? 0 : ::fsync(fd);
}

int close(int fd) {
    if (!openedInMemory(fd)) return ::close(fd);
    // Drops only the opening; the bytes last as long as a name or another opening refers to them.
    memory->open.erase(fd);
    return 0;
}

int flock(int fd, int operation) {
    return openedInMemory(fd) ? 0 : ::flock(fd, operation);
}

int makeTemporary(char* pathTemplate, int flags) {
    std::string_view name;
    if (!inMemory(pathTemplate, name)) return ::mkostemp(pathTemplate, flags);
    std::size_t length = std::strlen(pathTemplate);
    if (length < 6 || std::string_view(pathTemplate + length - 6) != "XXXXXX") return fail(EINVAL);
    std::string number = std::to_string(++memory->nextTemporary);
    // Pads to six digits, so 7 becomes "000007"; of a longer number the last six digits are used.
    number.insert(0, 6 - std::min<std::size_t>(6, number.size()), '0');
    std::memcpy(pathTemplate + length - 6, number.data() + number.size() - 6, 6);
    inMemory(pathTemplate, name);
    auto bytes = std::make_shared<std::string>();
    memory->files[std::string(name)] = bytes;
    return openMemory(bytes, O_RDWR | flags);
}

int rename(const char* from, const char* to) {
    std::string_view fromName, toName;
    bool fromMemory = inMemory(from, fromName), toMemory = inMemory(to, toName);
    if (!fromMemory && !toMemory) return ::rename(from, to);
    // Memory and disk behave as two file systems, between which a rename fails with EXDEV.
    if (!fromMemory || !toMemory) return fail(EXDEV);
    auto it = memory->files.find(fromName);
    if (it == memory->files.end()) return fail(ENOENT);
    Bytes bytes = it->second;
    // Erasing before inserting lets a file renamed to its own name survive. A replaced target's
    // bytes remain with its openings.
    memory->files.erase(it);
    memory->files[std::string(toName)] = std::move(bytes);
    return 0;
}

int unlink(const char* path) {
    std::string_view name;
    if (!inMemory(path, name)) return ::unlink(path);
    auto it = memory->files.find(name);
    if (it == memory->files.end()) return fail(ENOENT);
    memory->files.erase(it);
    return 0;
}

std::string realPath(const std::string& path) {
    std::string_view name;
    // Returned unchanged, since the file need not exist on disk for realpath to find.
    if (inMemory(path.c_str(), name)) return path;
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) ? std::string(real) : path;
}

}  // namespace filecall

void useMemoryFolder(const std::string& hostFolder) {
    // Replaces any earlier memory folder together with its files and openings.
    memory = std::make_unique<MemoryFolder>();
    // The slash keeps "/T" from also matching "/T2/A".
    memory->folder = hostFolder + "/";
}

void leaveMemoryFolder() {
    memory.reset();
}

void setMemoryFile(std::string_view name, std::string_view bytes) {
    // A fresh buffer each time: files already open go on with the old bytes.
    memory->files[std::string(name)] = std::make_shared<std::string>(bytes);
}

bool memoryFile(std::string_view name, std::string& bytes) {
    auto it = memory->files.find(name);
    if (it == memory->files.end()) return false;
    bytes = *it->second;
    return true;
}

void clearMemoryFiles() {
    memory->files.clear();
    // Openings are dropped as well, but the read limit and both counters carry on.
    memory->open.clear();
}

void setMemoryReadLimit(std::size_t bytes) {
    memory->readLimit = bytes;
}
