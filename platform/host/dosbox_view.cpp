// The private view a DOS tool sees under DOSBox: real folders named with
// KOLVE's 8.3 names along every path KOLVE hands the tool and below them,
// each holding a link per host entry under its KOLVE name, so that a folder
// still shows all its files while no name is left for DOSBox to make up.
// DOSBox follows a link when it opens a file, so a write in place reaches
// the host file; a DEL or REN acts on the link, and a new file lands in the
// view, which is why the view is carried back afterwards.

#include "platform/host/dosbox_view.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dospath/upper_case.h"
#include "platform/host/host_tree.h"

namespace {

constexpr std::string_view ViewPrefix = "kolve-view-";
constexpr std::string_view KeptPrefix = "kolve-kept-";
constexpr const char* SnapshotFile = "/list";
constexpr const char* OwnLockFile = "/lock";
constexpr const char* UseLockFile = "/use";
// The folders below the mirrored ones are mirrored too, nearest first, up to
// this many entries in all; deeper ones are linked whole, where DOSBox names
// their files itself and RMDIR of such a folder fails.
constexpr std::size_t MirrorBudget = 4096;

// "C:\TOOLS\XF.EXE" -> "C:\TOOLS"; "C:\XF.EXE" -> "C:\".
std::string folderOf(const std::string& dosPath) {
    std::size_t cut = dosPath.rfind('\\');
    if (cut == std::string::npos) return {};
    return dosPath.substr(0, cut < 3 ? 3 : cut);
}

std::string childOf(const std::string& dosFolder, const std::string& name) {
    return dosFolder.size() == 3 ? dosFolder + name : dosFolder + "\\" + name;
}

// The paths the view must get right: folders to make, and held files still
// on the host entry they were held on.
struct ViewPlan {
    std::set<std::string> folders;
    std::map<std::string, std::string> heldFiles;

    void addFolder(std::string folder) {
        folder = dospath::upperAscii(folder);
        while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
        if (folder.size() < 3 || folder[1] != ':') return;
        for (std::string at = folder; folders.insert(at).second && at.size() > 3;)
            at = folderOf(at);
    }
};

ViewPlan planFor(std::string_view program, std::string_view currentDirectory) {
    ViewPlan plan;
    plan.addFolder(folderOf(expandPath(program)));
    plan.addFolder(std::string(currentDirectory));
    for (const dosworld::HeldEntry& held : dosworld::heldEntries()) {
        // One put in another's place is gone: the name shows what the host
        // has there now, as the folder's listing says.
        if (!held.hostPath.empty()) plan.heldFiles[held.dosPath] = held.hostPath;
        plan.addFolder(folderOf(held.dosPath));
    }
    return plan;
}

bool isRealFolder(const std::string& hostPath) {
    struct stat info {};
    return ::lstat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class ViewBuilder {
  public:
    ViewBuilder(const ViewPlan& plan, const std::string& root, ViewSnapshot& snapshot)
        : plan_(plan), root_(root), snapshot_(snapshot) {}

    // A planned folder of the view: every host entry linked under its DOS
    // name, the planned folders below made and filled the same way. False,
    // with errno set, once anything could not be made.
    bool fill(const std::string& dosFolder, const std::string& hostFolder,
              const std::string& view) {
        std::set<std::string> made;
        for (const std::string& folder : plan_.folders)
            if (folder.size() > 3 && folderOf(folder) == dosFolder)
                made.insert(folder.substr(folder.rfind('\\') + 1));
        if (!makeFolder(view, hostFolder) || !fillFrom(dosFolder, hostFolder, view, made))
            return false;
        for (const std::string& name : made) {
            std::string dos = childOf(dosFolder, name);
            if (!fill(dos, hostPathOf(dos), view + "/" + name)) return false;
        }
        return true;
    }

    // The folders found on the way, nearest first, while the budget lasts;
    // the rest as links.
    bool mirrorRest() {
        while (!pending_.empty()) {
            Pending next = std::move(pending_.front());
            pending_.pop_front();
            bool done = made_ < MirrorBudget ? makeFolder(next.view, next.host) &&
                                                   fillFrom(next.dos, next.host, next.view, {})
                                             : link(next.host, next.view);
            if (!done) return false;
        }
        return true;
    }

  private:
    struct Pending {
        std::string dos, host, view;
    };

    bool makeFolder(const std::string& view, const std::string& hostFolder) {
        std::string path = root_ + "/" + view;
        struct stat info {};
        if (::mkdir(path.c_str(), 0700) != 0 || ::lstat(path.c_str(), &info) != 0) return false;
        snapshot_.folders.push_back({view, hostFolder, static_cast<std::uint64_t>(info.st_ino)});
        ++made_;
        return true;
    }

    bool link(const std::string& target, const std::string& view) {
        std::string path = root_ + "/" + view;
        struct stat info {};
        if (::symlink(target.c_str(), path.c_str()) != 0 || ::lstat(path.c_str(), &info) != 0)
            return false;
        snapshot_.links.push_back(
            {view, target, static_cast<std::uint64_t>(info.st_ino), entryIdentity(target)});
        ++made_;
        return true;
    }

    bool fillFrom(const std::string& dosFolder, const std::string& hostFolder,
                  const std::string& view, const std::set<std::string>& made) {
        if (auto listing = hostFolder.empty() ? nullptr : dospath::listingOf(hostFolder)) {
            for (std::size_t i = 0; i < listing->size(); ++i) {
                const dospath::ListedName entry = (*listing)[i];
                const std::string name(entry.dos);
                std::string dos = childOf(dosFolder, name);
                if (made.count(name) || plan_.heldFiles.count(dos)) continue;
                std::string host = hostFolder + "/" + std::string(entry.host);
                if (entry.directory && isRealFolder(host))
                    pending_.push_back({dos, host, view + "/" + name});
                else if (!link(host, view + "/" + name))
                    return false;
            }
        }
        for (const auto& [dos, host] : plan_.heldFiles) {
            if (folderOf(dos) != dosFolder) continue;
            std::string name = dos.substr(dos.rfind('\\') + 1);
            if (!made.count(name) && !link(host, view + "/" + name)) return false;
        }
        return true;
    }

    const ViewPlan& plan_;
    const std::string& root_;
    ViewSnapshot& snapshot_;
    std::deque<Pending> pending_;
    std::size_t made_ = 0;
};

// A lock on a file of the view, taken at once or not at all; -1 when it is
// held elsewhere or cannot be had. `inherited` leaves it open in a child.
int lockIn(const std::string& file, bool create, bool inherited) {
    int flags = O_RDWR | (create ? O_CREAT | O_EXCL : 0) | (inherited ? 0 : O_CLOEXEC);
    int fd = ::open(file.c_str(), flags | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// "/tmp/kolve-view-12-AbCdEf" -> "/tmp/kolve-kept-12-AbCdEf".
std::string keptRootOf(const std::string& root) {
    std::size_t at = root.rfind('/') + 1;
    return root.substr(0, at) + std::string(KeptPrefix) + root.substr(at + ViewPrefix.size());
}

// A leftover view: carried back when neither its launcher nor anything the
// tool started holds it, removed when the tool never got it (a launcher
// killed while it made the view writes no record).
void carryBackLeftover(const std::string& root, std::vector<KeptWrite>& kept) {
    int own = lockIn(root + OwnLockFile, false, false);
    if (own < 0) return;
    int use = lockIn(root + UseLockFile, false, false);
    if (use >= 0) {
        if (auto snapshot = readSnapshot(root + SnapshotFile)) {
            std::vector<KeptWrite> more = carryViewBack(root, *snapshot, keptRootOf(root));
            kept.insert(kept.end(), more.begin(), more.end());
        } else {
            removeHostTree(root);
        }
        ::close(use);
    } else if (errno == ENOENT) {
        removeHostTree(root);
    }
    ::close(own);
}

}  // namespace

bool canBeMounted(std::string_view folder) {
    for (char c : folder) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

std::string privateFolderBase() {
    const char* base = std::getenv("TMPDIR");
    if (!base || !*base || !canBeMounted(base)) return "/tmp";
    return base;
}

std::vector<KeptWrite> carryBackLeftoverViews(const std::string& base) {
    std::vector<KeptWrite> kept;
    for (const std::string& name : hostFolderNames(base, ViewPrefix)) {
        std::string path = base + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid())
            continue;
        carryBackLeftover(path, kept);
    }
    if (!kept.empty()) dospath::forgetListings();
    return kept;
}

DosBoxView::DosBoxView(std::string_view program, std::string_view currentDirectory) {
    std::string base = privateFolderBase();
    leftovers_ = carryBackLeftoverViews(base);
    std::string pattern =
        base + "/" + std::string(ViewPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error_ = errno;
        return;
    }
    root_ = pattern;
    if (!build(program, currentDirectory)) {
        error_ = errno ? errno : EIO;
        removeHostTree(root_);
        if (ownLock_ >= 0) ::close(ownLock_);
        if (useLock_ >= 0) ::close(useLock_);
        ownLock_ = useLock_ = -1;
        root_.clear();
        driveMap_.clear();
    }
}

bool DosBoxView::build(std::string_view program, std::string_view currentDirectory) {
    ownLock_ = lockIn(root_ + OwnLockFile, true, false);
    useLock_ = lockIn(root_ + UseLockFile, true, true);
    if (ownLock_ < 0 || useLock_ < 0) return false;

    ViewPlan plan = planFor(program, currentDirectory);
    ViewBuilder builder(plan, root_, snapshot_);
    const dospath::DriveMap& map = dosworld::driveMap();
    dospath::DriveMap mounted = map;
    for (int drive = 1; drive <= 26; ++drive) {
        std::string rootName{static_cast<char>('A' + drive - 1), ':', '\\'};
        if (map.root[drive].empty() || !plan.folders.count(rootName)) continue;
        mounted.root[drive] = root_ + "/" + rootName.substr(0, 1);
        if (!builder.fill(rootName, hostPathOf(rootName), rootName.substr(0, 1))) return false;
    }
    if (!builder.mirrorRest() || !writeSnapshot(root_ + SnapshotFile, snapshot_)) return false;
    driveMap_ = dospath::formatDriveMap(mounted);
    return true;
}

std::vector<KeptWrite> DosBoxView::finish() {
    std::vector<KeptWrite> kept;
    if (finished_ || root_.empty()) return kept;
    finished_ = true;
    // Whatever the tool left running still holds its copy of the lock.
    ::close(useLock_);
    useLock_ = lockIn(root_ + UseLockFile, false, false);
    if (useLock_ < 0) {
        leftInUse_ = true;
    } else {
        kept = carryViewBack(root_, snapshot_, keptRootOf(root_));
        dospath::forgetListings();
        ::close(useLock_);
    }
    ::close(ownLock_);
    useLock_ = ownLock_ = -1;
    return kept;
}

DosBoxView::~DosBoxView() {
    finish();
}
