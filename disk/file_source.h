#pragma once
// An image file opened read-only as the disk readers' source of bytes.

#include "disk/disk_image.h"
#include "platform/dos/read_only_file.h"

class FileSource final : public ByteSource {
  public:
    explicit FileSource(ReadOnlyFile& file) : file_(file) {}
    std::uint64_t size() const override { return file_.size(); }
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t length) override {
        return file_.readAt(offset, out, length);
    }

  private:
    ReadOnlyFile& file_;
};
