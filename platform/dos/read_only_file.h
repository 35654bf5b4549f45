#pragma once
// A disk image read in place: opened once, read-only, with the DOS rules for
// what may be opened. Unlike the files of bytes, a failure never ends the
// program; the caller says what went wrong.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // 0, or the DOS error (ErrFileNotFound, ErrAccessDenied for a folder or
    // a device). The host path is known even when the open fails.
    int open(std::string_view dosPath);
    const std::string& hostPath() const { return hostPath_; }
    std::uint64_t size() const { return size_; }
    // At most `length` bytes from `offset`; the count read, short at the end
    // of the file or on a read error.
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t length);

  private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string hostPath_;
};
