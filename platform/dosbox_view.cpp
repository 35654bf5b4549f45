// The private view a DOS tool sees under DOSBox: real folders named with
// KOLVE's 8.3 names along every path KOLVE hands the tool, each holding a
// link per host entry under its KOLVE name, so that a folder still shows all
// its files while no name is left for DOSBox to make up.

#include "platform/dosbox_view.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "platform/dos.h"
#include "platform/dos_world.h"
#include "platform/dospath/upper_case.h"
#include "platform/host_tree.h"

namespace {

constexpr std::string_view ViewPrefix = "kolve-view-";

std::string temporaryBase() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

// "C:\TOOLS\XF.EXE" -> "C:\TOOLS"; "C:\XF.EXE" -> "C:\".
std::string folderOf(const std::string& dosPath) {
    std::size_t cut = dosPath.rfind('\\');
    if (cut == std::string::npos) return {};
    return dosPath.substr(0, cut < 3 ? 3 : cut);
}

std::string childOf(const std::string& dosFolder, const std::string& name) {
    return dosFolder.size() == 3 ? dosFolder + name : dosFolder + "\\" + name;
}

// The paths the view must get right: folders to make, and held files with
// the host file each stands for ("" for one that is gone).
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
        plan.heldFiles[held.dosPath] = held.hostPath;
        plan.addFolder(folderOf(held.dosPath));
    }
    return plan;
}

class ViewBuilder {
  public:
    ViewBuilder(const ViewPlan& plan, std::vector<std::pair<std::string, std::string>>& folders)
        : plan_(plan), folders_(folders) {}

    // One folder of the view: every host entry linked under its DOS name,
    // the folders of the plan made and filled the same way.
    void fill(const std::string& dosFolder, const std::string& hostFolder,
              const std::string& viewFolder) {
        ::mkdir(viewFolder.c_str(), 0700);
        folders_.emplace_back(viewFolder, hostFolder);
        std::set<std::string> made;
        for (const std::string& folder : plan_.folders)
            if (folder.size() > 3 && folderOf(folder) == dosFolder)
                made.insert(folder.substr(folder.rfind('\\') + 1));
        if (auto listing = dospath::listingOf(hostFolder)) {
            for (std::size_t i = 0; i < listing->size(); ++i) {
                const dospath::ListedName entry = (*listing)[i];
                const std::string name(entry.dos);
                std::string dos = childOf(dosFolder, name);
                if (made.count(name) || plan_.heldFiles.count(dos)) continue;
                ::symlink((hostFolder + "/" + std::string(entry.host)).c_str(),
                          (viewFolder + "/" + name).c_str());
            }
        }
        for (const auto& [dos, host] : plan_.heldFiles) {
            if (folderOf(dos) != dosFolder || host.empty()) continue;
            std::string name = dos.substr(dos.rfind('\\') + 1);
            if (!made.count(name)) ::symlink(host.c_str(), (viewFolder + "/" + name).c_str());
        }
        for (const std::string& name : made) {
            std::string dos = childOf(dosFolder, name);
            fill(dos, hostPathOf(dos), viewFolder + "/" + name);
        }
    }

  private:
    const ViewPlan& plan_;
    std::vector<std::pair<std::string, std::string>>& folders_;
};

bool isViewFolder(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& folders) {
    for (const auto& folder : folders)
        if (folder.first == path) return true;
    return false;
}

// A file or folder the tool made in the view goes to the host folder it
// stands for, unless that already has an entry of its name.
void carryBack(const std::string& made, const std::string& name, const std::string& hostFolder) {
    if (hostFolder.empty()) return;
    std::string target = hostFolder + "/" + name;
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 || errno != ENOENT) return;
    // Another file system: copied, and the view's own goes with the view.
    if (::rename(made.c_str(), target.c_str()) != 0 && errno == EXDEV) copyHostTree(made, target);
}

}  // namespace

DosBoxView::DosBoxView(std::string_view program, std::string_view currentDirectory) {
    std::string base = temporaryBase();
    removeLeftoverViews(base);
    std::string pattern =
        base + "/" + std::string(ViewPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return;
    root_ = pattern;

    ViewPlan plan = planFor(program, currentDirectory);
    ViewBuilder builder(plan, folders_);
    const dospath::DriveMap& map = dosworld::driveMap();
    dospath::DriveMap mounted = map;
    for (int drive = 1; drive <= 26; ++drive) {
        std::string rootName{static_cast<char>('A' + drive - 1), ':', '\\'};
        if (map.root[drive].empty() || !plan.folders.count(rootName)) continue;
        mounted.root[drive] = root_ + "/" + rootName.substr(0, 1);
        builder.fill(rootName, hostPathOf(rootName), mounted.root[drive]);
    }
    driveMap_ = dospath::formatDriveMap(mounted);
}

DosBoxView::~DosBoxView() {
    if (root_.empty()) return;
    for (const auto& [viewFolder, hostFolder] : folders_) {
        for (const std::string& name : hostFolderNames(viewFolder)) {
            std::string made = viewFolder + "/" + name;
            struct stat info {};
            if (::lstat(made.c_str(), &info) != 0 || S_ISLNK(info.st_mode) ||
                isViewFolder(made, folders_))
                continue;
            carryBack(made, name, hostFolder);
        }
    }
    removeHostTree(root_);
}

void removeLeftoverViews(const std::string& base) {
    for (const std::string& name : hostFolderNames(base)) {
        if (name.compare(0, ViewPrefix.size(), ViewPrefix) != 0) continue;
        long pid = std::strtol(name.c_str() + ViewPrefix.size(), nullptr, 10);
        std::string path = base + "/" + name;
        struct stat info {};
        if (pid <= 0 || ::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        removeHostTree(path);
    }
}
