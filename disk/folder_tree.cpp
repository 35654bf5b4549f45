// The walk through a disk's folders and the bounds of the whole tree.
#include "disk/folder_tree.h"

namespace {

// A sound disk of 65,535 sectors holds fewer than a few thousand files in
// practice; the bounds keep a damaged or made-up tree to a listing that opens
// at once. A path of 255 folders is some 2,300 characters, far past what any
// DOS names; the titles of a tree that deep stay within the byte bound.
constexpr int DeepestFolder = 255;
constexpr std::size_t MostEntries = 8192;
constexpr std::size_t MostPathBytes = 1024 * 1024;
constexpr std::size_t MostFaults = 64;
constexpr std::size_t NoSection = static_cast<std::size_t>(-1);

struct PendingFolder {
    long first;
    std::size_t parent;  // the section of the folder that lists it
    std::string name;
    int depth;
};

}  // namespace

void FolderTree::fault(std::string line) {
    if (++faults_ <= MostFaults) {
        out_.tail.push_back(std::move(line));
    } else if (!ended_) {
        out_.tail.push_back("More folders are damaged: the rest of the tree is not read");
        ended_ = true;
    }
}

void FolderTree::stop(std::string_view path, std::string_view why) {
    std::string line;
    line.reserve(12 + path.size() + why.size());
    line.append("Directory ").append(path).append(": ").append(why);
    fault(std::move(line));
}

void FolderTree::stopTree(std::string_view path, std::string_view why) {
    stop(path, why);
    ended_ = true;
}

bool FolderTree::takeEntry(std::string_view path) {
    if (ended_) return false;
    if (++entries_ <= MostEntries) return true;
    stopTree(path, "too many entries, the rest not read");
    return false;
}

// Depth first through a list of folders still to read rather than by
// recursion: a deep tree costs a few bytes a folder, never a stack frame.
// The path of a folder is made only when it is read, from its parent's.
void FolderTree::walk(FolderReader& reader, long root) {
    std::vector<PendingFolder> pending{{root, NoSection, "", 0}};
    std::vector<Subfolder> subfolders;
    while (!pending.empty() && !ended_) {
        PendingFolder next = std::move(pending.back());
        pending.pop_back();
        std::string path;
        if (next.parent != NoSection) path = out_.sections[next.parent].title;
        path.append(next.name).append("\\");
        if (next.depth > DeepestFolder) {
            stop(path, "nested too deep, not read");
            continue;
        }
        pathBytes_ += path.size();
        if (pathBytes_ > MostPathBytes) {
            stopTree(path, "too many folders, not read");
            continue;
        }
        if (!seen_.insert(next.first).second) {
            stop(path, "it loops back to a directory above");
            continue;
        }
        DirectorySection section{path, {}};
        subfolders.clear();
        if (!reader.readFolder(*this, next.first, path, section, subfolders)) continue;
        const std::size_t index = out_.sections.size();
        out_.sections.push_back(std::move(section));
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            pending.push_back({it->first, index, std::move(it->name), next.depth + 1});
    }
}
