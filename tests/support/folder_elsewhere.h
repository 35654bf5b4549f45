#pragma once
// A temporary folder on another file system than a test's drives, for the
// paths where a rename cannot cross and a copy must be made.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

class FolderElsewhere {
  public:
    // In /dev/shm when that is another file system than `than`; otherwise
    // none is made and path() is empty.
    explicit FolderElsewhere(const std::filesystem::path& than) {
        struct stat shm {};
        struct stat drive {};
        if (::stat("/dev/shm", &shm) != 0 || ::stat(than.c_str(), &drive) != 0 ||
            shm.st_dev == drive.st_dev)
            return;
        std::string pattern = "/dev/shm/kolve-test-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        else
            ADD_FAILURE() << "cannot make a folder in /dev/shm";
    }
    ~FolderElsewhere() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    FolderElsewhere(const FolderElsewhere&) = delete;
    FolderElsewhere& operator=(const FolderElsewhere&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
