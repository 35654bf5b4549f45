#pragma once
// The host calls of the text files and the files of bytes, in one place so
// that a test or a fuzz target can put a folder's files in memory: behind
// the fault seam, a parser or a scanner then runs over its input without
// the file system. The program never installs a memory folder; each call
// then costs one pointer test before the system call.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace filecall {

int stat(const char* path, struct stat* st);
int open(const char* path, int flags);
int fstat(int fd, struct stat* st);
ssize_t read(int fd, void* data, std::size_t size);
ssize_t write(int fd, const void* data, std::size_t size);
ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset);
int fsync(int fd);
int close(int fd);
int flock(int fd, int operation);
// mkostemp on the template's X's.
int makeTemporary(char* pathTemplate, int flags);
int rename(const char* from, const char* to);
int unlink(const char* path);
// The real path of an existing path (links resolved); the path itself
// when it has none.
std::string realPath(const std::string& path);

}  // namespace filecall

// ---- The memory folder of the tests ----------------------------------------

// From now on the ordinary files directly in `hostFolder` (an existing
// folder, no trailing slash) live in memory, empty at first: their
// openings, reads, writes, renames and removals never reach the disk. The
// folder's listing stays the disk's, so a file that a directory search is
// to find also needs an entry on disk.
void useMemoryFolder(const std::string& hostFolder);
// Back to the disk; every file in memory is dropped.
void leaveMemoryFolder();
// Sets a file's bytes (a bare name in the memory folder).
void setMemoryFile(std::string_view name, std::string_view bytes);
// The file's bytes; false when there is no such file.
bool memoryFile(std::string_view name, std::string& bytes);
// Removes every file.
void clearMemoryFiles();
// At most this many bytes per read from now on (0: as many as asked), as a
// pipe or a network file system may deliver them.
void setMemoryReadLimit(std::size_t bytes);
