#pragma once
// The folders of a disk that nests them (SpartaDOS, MyDOS), walked depth
// first: each folder's section, titled with its path, before those of its
// subfolders, as a tree is listed. Each file system reads one folder its own
// way; the walk keeps the bounds of the whole tree, so that a damaged disk
// ends its listing with a line instead of running on.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "disk/disk_image.h"

struct Subfolder {
    long first;        // where the folder starts: its first sector or sector map
    std::string name;  // as its parent lists it
};

class FolderTree;

class FolderReader {
  public:
    virtual ~FolderReader() = default;
    // The folder that starts at `first`, whose path is `path` ("\" for the
    // root): its entries into `section`, its subfolders into `subfolders`.
    // False when nothing of it could be read; the reader says why.
    virtual bool readFolder(FolderTree& tree, long first, std::string_view path,
                            DirectorySection& section, std::vector<Subfolder>& subfolders) = 0;
};

class FolderTree {
  public:
    explicit FolderTree(DiskDirectory& out) : out_(out) {}

    // Every folder from the root at `root`, into the directory's sections.
    void walk(FolderReader& reader, long root);

    // Counts one more entry; false, once, with the line that says so, when
    // the tree holds more than a listing takes. The walk then ends.
    bool takeEntry(std::string_view path);
    // The line that ends the reading of the folder at `path`.
    void stop(std::string_view path, std::string_view why);
    // A line that says where a folder is damaged. Past a few dozen the walk
    // ends with one more: a sound tree has none, and a damaged one says
    // enough by then.
    void fault(std::string line);
    // The same, and the walk ends: a bound of the whole tree is reached.
    void stopTree(std::string_view path, std::string_view why);

  private:
    DiskDirectory& out_;
    std::set<long> seen_;  // where each folder started, against a loop
    std::size_t entries_ = 0;
    std::size_t pathBytes_ = 0;
    std::size_t faults_ = 0;
    bool ended_ = false;
};
