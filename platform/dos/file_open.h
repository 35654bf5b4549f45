#pragma once
// Opening host files for the text files and the files of bytes, with the
// DOS rules for what may be opened and the DOS error numbers.

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

// No write permission bit at all: read-only for DOS, whoever runs KOLVE.
inline bool isReadOnly(const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Opens an existing file with these open(2) flags (a close-on-exec one is
// added). Refuses directories, and read-only files when writing. 0 and the
// descriptor, or the DOS error.
int openExisting(std::string_view dosPath, int flags, int& fd, std::string& hostPath);

// Why the last opening that returned an error failed, in the host's words
// or, for a refusal of the layer's own, in its words.
const std::string& openFailure();
void noteOpenFailure(std::string reason);

// Writes all of it, across short writes and interruptions; false with errno
// set on a failure.
bool writeAll(int fd, const char* data, std::size_t size);
// The same at a file offset.
bool writeAllAt(int fd, const char* data, std::size_t size, long long offset);
