// The replay of a view: the view as the tool left it is read whole, then
// compared with what it held when it was made. Links are told apart by
// their own inode, which DOS's rename keeps, and so are the view's folders.
// Every host entry the tool moved is first parked under a name of its own
// in its folder, so that renames in a ring (A to B, B to A) cannot meet;
// then the tool's deletions are done, then a walk over the view puts each
// parked entry and each new file and folder at its place, and last the
// folders the tool removed go.

#include "platform/host/view_replay.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos_world.h"
#include "platform/host/view_placing.h"

namespace {

constexpr const char* ChangedMeanwhile = "changed on the host meanwhile";

std::string writeFailure(int error) {
    return std::string("could not be written (") + std::strerror(error) + ")";
}

struct FinalEntry {
    enum Kind { Link, File, Folder, Other } kind = Other;
    std::string name;
    std::uint64_t inode = 0;
    unsigned mode = 0;
    int folder = -1;  // the snapshot's folder this is, where it still stands
    std::vector<FinalEntry> children;
};

// A descriptor of its own, since a duplicate would share the reading place
// and a folder is read more than once.
std::vector<std::string> namesAt(int folderFd) {
    std::vector<std::string> names;
    int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!folder) {
        if (listFd >= 0) ::close(listFd);
        return names;
    }
    while (const dirent* entry = ::readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(folder);
    return names;
}

int openFolderAt(int parentFd, const std::string& name) {
    return ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The view as the tool left it, every real folder read through.
std::vector<FinalEntry> readTree(int folderFd) {
    std::vector<FinalEntry> entries;
    for (std::string& name : namesAt(folderFd)) {
        struct stat info {};
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        FinalEntry entry;
        entry.name = std::move(name);
        entry.inode = static_cast<std::uint64_t>(info.st_ino);
        entry.mode = info.st_mode & 07777;
        if (S_ISLNK(info.st_mode)) entry.kind = FinalEntry::Link;
        if (S_ISREG(info.st_mode)) entry.kind = FinalEntry::File;
        if (S_ISDIR(info.st_mode)) {
            entry.kind = FinalEntry::Folder;
            int inner = openFolderAt(folderFd, entry.name);
            if (inner >= 0) {
                entry.children = readTree(inner);
                ::close(inner);
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string lastPart(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

class Replay {
  public:
    explicit Replay(const ViewSnapshot& snapshot)
        : snapshot_(snapshot),
          linkFound_(snapshot.links.size()),
          linkInPlace_(snapshot.links.size()),
          parked_(snapshot.links.size()),
          folderInPlace_(snapshot.folders.size()) {
        for (std::size_t i = 0; i < snapshot.links.size(); ++i) {
            linkByInode_[snapshot.links[i].inode] = i;
            linkByView_[snapshot.links[i].view] = i;
        }
        for (std::size_t i = 0; i < snapshot.folders.size(); ++i)
            folderByInode_[snapshot.folders[i].inode] = i;
    }

    // What could not be put in place, with `kept` relative to the view's
    // root for what stays in the view.
    std::vector<KeptWrite> run(int rootFd, std::vector<bool>& inView) {
        std::vector<FinalEntry> tree = readTree(rootFd);
        const std::string root;
        mark(tree, &root);
        park();
        deleteRemoved();
        for (const FinalEntry& drive : tree) {
            if (drive.folder < 0) continue;
            const ViewFolder& folder = snapshot_.folders[static_cast<std::size_t>(drive.folder)];
            int viewFd = openFolderAt(rootFd, drive.name);
            int hostFd = openHostFolder(folder.host);
            placeAll(drive.children, viewFd, hostFd, drive.folder, folder.view, folder.host);
            if (viewFd >= 0) ::close(viewFd);
            if (hostFd >= 0) ::close(hostFd);
        }
        unparkLeftovers();
        removeFolders();
        inView = std::move(inView_);
        return std::move(kept_);
    }

  private:
    static int openHostFolder(const std::string& host) {
        return host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }

    // Which of the snapshot's links and folders still stand where they
    // stood; `parentView` is null inside a folder the tool made.
    void mark(std::vector<FinalEntry>& entries, const std::string* parentView) {
        for (FinalEntry& entry : entries) {
            if (entry.kind == FinalEntry::Link) {
                auto link = linkByInode_.find(entry.inode);
                if (link == linkByInode_.end()) continue;
                const ViewLink& was = snapshot_.links[link->second];
                linkFound_[link->second] = true;
                if (parentView && viewParent(was.view) == *parentView &&
                    lastPart(was.view) == entry.name)
                    linkInPlace_[link->second] = true;
            } else if (entry.kind == FinalEntry::Folder) {
                auto folder = folderByInode_.find(entry.inode);
                const std::string* view = nullptr;
                if (folder != folderByInode_.end()) {
                    const ViewFolder& was = snapshot_.folders[folder->second];
                    if (parentView && viewParent(was.view) == *parentView &&
                        lastPart(was.view) == entry.name) {
                        entry.folder = static_cast<int>(folder->second);
                        folderInPlace_[folder->second] = true;
                        view = &was.view;
                    }
                }
                mark(entry.children, view);
            }
        }
    }

    bool unchanged(const ViewLink& link) const { return isSameEntry(link.target, link.host); }

    // A host entry the tool moved gets a name of its own in its folder;
    // one the host replaced meanwhile stays as the host left it.
    void park() {
        for (std::size_t i = 0; i < snapshot_.links.size(); ++i) {
            const ViewLink& link = snapshot_.links[i];
            if (!linkFound_[i] || linkInPlace_[i] || !unchanged(link)) continue;
            std::string folder = link.host.substr(0, link.host.rfind('/'));
            for (unsigned number = 1; number <= 100; ++number) {
                std::string parked = folder + "/.kolve-moving-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(number);
                int error = moveIfFree(AT_FDCWD, link.host, AT_FDCWD, parked);
                if (error == 0) parked_[i] = parked;
                if (error != EEXIST) break;
            }
        }
    }

    // DEL reaches the host: a file (or a link of the host's) the tool
    // deleted, unless the host put another in its place meanwhile. A folder
    // is never removed by a deletion.
    void deleteRemoved() {
        for (std::size_t i = 0; i < snapshot_.links.size(); ++i) {
            const ViewLink& link = snapshot_.links[i];
            struct stat info {};
            if (linkFound_[i] || !unchanged(link) || ::lstat(link.host.c_str(), &info) != 0 ||
                S_ISDIR(info.st_mode))
                continue;
            ::unlink(link.host.c_str());
        }
    }

    // The host name for an entry of the view: a name that stood for a host
    // entry when the view was made stands for that entry's name, so that a
    // save by "write new, delete old, rename" keeps a long host name.
    std::string hostNameFor(int folder, const std::string& name) const {
        if (folder < 0) return name;
        auto link =
            linkByView_.find(snapshot_.folders[static_cast<std::size_t>(folder)].view + "/" + name);
        return link == linkByView_.end() ? name : lastPart(snapshot_.links[link->second].host);
    }

    // A name that stood for a host file has another file now, the tool's
    // save: a drive that held the old one holds the new one.
    void renewHoldsAt(int folder, const std::string& name) const {
        if (folder < 0) return;
        auto link =
            linkByView_.find(snapshot_.folders[static_cast<std::size_t>(folder)].view + "/" + name);
        if (link == linkByView_.end()) return;
        const ViewLink& was = snapshot_.links[link->second];
        dosworld::FileIdentity before;
        before.device = was.target.device;
        before.inode = was.target.inode;
        before.known = was.target.known;
        dosworld::renewHolds(before, was.host);
    }

    void keep(const std::string& intended, const std::string& reason, const std::string& kept,
              bool inView) {
        kept_.push_back({intended, reason, kept});
        inView_.push_back(inView);
    }

    void placeAll(const std::vector<FinalEntry>& entries, int viewFd, int hostFd, int folder,
                  const std::string& view, const std::string& host) {
        for (const FinalEntry& entry : entries) {
            std::string hostName = hostNameFor(folder, entry.name);
            std::string intended = host + "/" + hostName;
            std::string viewPath = joined(view, entry.name);
            if (entry.kind == FinalEntry::Link) {
                auto link = linkByInode_.find(entry.inode);
                if (link != linkByInode_.end() && !parked_[link->second].empty() &&
                    unpark(link->second, hostFd, hostName, intended))
                    renewHoldsAt(folder, entry.name);
            } else if (entry.kind == FinalEntry::File) {
                if (placeNewFile(viewFd, entry.name, hostFd, hostName, host, intended, viewPath))
                    renewHoldsAt(folder, entry.name);
            } else if (entry.kind == FinalEntry::Folder) {
                placeFolderOf(entry, viewFd, hostFd, hostName, host, intended, viewPath);
            }
        }
    }

    // True when it went where it belongs.
    bool placeNewFile(int viewFd, const std::string& name, int hostFd, const std::string& hostName,
                      const std::string& host, const std::string& intended,
                      const std::string& viewPath) {
        Placing placing;
        placing.error = ENOENT;
        if (viewFd >= 0 && hostFd >= 0) placing = placeFile(viewFd, name, hostFd, hostName);
        if (placing.outcome == Placing::Beside)
            keep(intended, ChangedMeanwhile, host + "/" + placing.name, false);
        if (placing.outcome == Placing::Failed)
            keep(intended, writeFailure(placing.error), viewPath, true);
        return placing.outcome == Placing::Placed;
    }

    void placeFolderOf(const FinalEntry& entry, int viewFd, int hostFd, const std::string& hostName,
                       const std::string& host, const std::string& intended,
                       const std::string& viewPath) {
        std::string innerHost;
        int innerHostFd = -1;
        if (entry.folder >= 0) {
            innerHost = snapshot_.folders[static_cast<std::size_t>(entry.folder)].host;
            innerHostFd = openHostFolder(innerHost);
        } else {
            Placing placing;
            placing.error = ENOENT;
            if (hostFd >= 0) placing = placeFolder(hostFd, hostName, entry.mode);
            if (placing.outcome == Placing::Failed) {
                // The folder stays in the view with all that is in it.
                keep(intended, writeFailure(placing.error), viewPath, true);
                return;
            }
            if (placing.outcome == Placing::Beside)
                keep(intended, ChangedMeanwhile, host + "/" + placing.name, false);
            innerHost = host + "/" + placing.name;
            innerHostFd = openFolderAt(hostFd, placing.name);
        }
        int innerViewFd = viewFd >= 0 ? openFolderAt(viewFd, entry.name) : -1;
        placeAll(entry.children, innerViewFd, innerHostFd, entry.folder, viewPath, innerHost);
        if (innerViewFd >= 0) ::close(innerViewFd);
        if (innerHostFd >= 0) ::close(innerHostFd);
    }

    // True when it went where the tool moved it.
    bool unpark(std::size_t index, int hostFd, const std::string& hostName,
                const std::string& intended) {
        const std::string parked = parked_[index];
        parked_[index].clear();
        Placing placing;
        placing.error = ENOENT;
        if (hostFd >= 0) placing = placeFile(AT_FDCWD, parked, hostFd, hostName);
        if (placing.outcome == Placing::Placed) return true;
        std::string folder = intended.substr(0, intended.rfind('/'));
        if (placing.outcome == Placing::Beside)
            keep(intended, ChangedMeanwhile, folder + "/" + placing.name, false);
        else
            putBack(index, parked, intended, writeFailure(placing.error));
        return false;
    }

    // A parked entry that cannot go where the tool moved it goes back to
    // its old name, or stays parked, and the user is told.
    void putBack(std::size_t index, const std::string& parked, const std::string& intended,
                 const std::string& reason) {
        const std::string& old = snapshot_.links[index].host;
        if (moveIfFree(AT_FDCWD, parked, AT_FDCWD, old) == 0)
            keep(intended, reason, old, false);
        else
            keep(intended, reason, parked, false);
    }

    // An entry the tool moved into a folder that was never placed.
    void unparkLeftovers() {
        for (std::size_t i = 0; i < parked_.size(); ++i) {
            if (parked_[i].empty()) continue;
            std::string parked = parked_[i];
            parked_[i].clear();
            putBack(i, parked, snapshot_.links[i].host,
                    "could not be moved: its new folder could not be made");
        }
    }

    // RMDIR reaches the host: the folders the tool removed (or moved, now
    // that their entries are out), deepest first, while the host has put
    // nothing in them.
    void removeFolders() {
        for (std::size_t i = snapshot_.folders.size(); i-- > 0;)
            if (!folderInPlace_[i] && !snapshot_.folders[i].host.empty())
                ::rmdir(snapshot_.folders[i].host.c_str());
    }

    const ViewSnapshot& snapshot_;
    std::map<std::uint64_t, std::size_t> linkByInode_, folderByInode_;
    std::map<std::string, std::size_t> linkByView_;
    std::vector<bool> linkFound_, linkInPlace_;
    std::vector<std::string> parked_;
    std::vector<bool> folderInPlace_;
    std::vector<KeptWrite> kept_;
    std::vector<bool> inView_;
};

// Takes the links and the emptied folders out of a view folder; true when
// nothing is left in it.
bool prune(int folderFd) {
    bool empty = true;
    for (const std::string& name : namesAt(folderFd)) {
        struct stat info {};
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            int inner = openFolderAt(folderFd, name);
            bool innerEmpty = inner >= 0 && prune(inner);
            if (inner >= 0) ::close(inner);
            if (innerEmpty && ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) == 0) continue;
        } else if (S_ISLNK(info.st_mode) && ::unlinkat(folderFd, name.c_str(), 0) == 0) {
            continue;
        }
        empty = false;
    }
    return empty;
}

}  // namespace

std::vector<KeptWrite> carryViewBack(const std::string& root, const ViewSnapshot& snapshot,
                                     const std::string& keptRoot) {
    int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rootFd < 0) return {};
    std::vector<bool> inView;
    std::vector<KeptWrite> kept = Replay(snapshot).run(rootFd, inView);

    // The view's own files (its record, its lock, DOSBox's configuration)
    // sit beside the drive folders.
    bool empty = true;
    for (const std::string& name : namesAt(rootFd)) {
        struct stat info {};
        if (::fstatat(rootFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(rootFd, name.c_str(), 0);
            continue;
        }
        int drive = openFolderAt(rootFd, name);
        bool driveEmpty = drive >= 0 && prune(drive);
        if (drive >= 0) ::close(drive);
        if (!driveEmpty || ::unlinkat(rootFd, name.c_str(), AT_REMOVEDIR) != 0) empty = false;
    }
    ::close(rootFd);
    std::string at = root;
    if (empty)
        ::rmdir(root.c_str());
    else if (::rename(root.c_str(), keptRoot.c_str()) == 0)
        at = keptRoot;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (inView[i]) kept[i].kept = at + "/" + kept[i].kept;
    return kept;
}
