/*
 * Lists, deletes and copies folder trees on the host by recursion. Deleting works through open
 * folder descriptors and copying through paths, but both take the names from the same reader,
 * which collects them all before anything is changed. Deletion reports nothing, so a caller that
 * must know has to look at the path again.
 */
#include "platform/host/host_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/host_copy.h"

namespace {

// The names of an open folder; the descriptor is taken over and closed.
std::vector<std::string> namesIn(int folderFd, std::string_view prefix = {}) {
    std::vector<std::string> names;
    DIR* folder = ::fdopendir(folderFd);
    if (!folder) {
        ::close(folderFd);
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // An empty prefix matches every name, so callers that want the whole folder pass none.
        if (!std::string_view(entry->d_name).starts_with(prefix)) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    return names;
}

// Empties the folder open at folderFd, then closes it. Each folder inside
// is opened with O_NOFOLLOW beside it, so a link swapped in for a folder
// meanwhile is never entered.
void emptyFolder(int folderFd) {
    // namesIn closes the descriptor it gets, while folderFd is still needed for the calls relative
    // to it, hence the duplicate.
    int listFd = ::dup(folderFd);
    std::vector<std::string> names = listFd >= 0 ? namesIn(listFd) : std::vector<std::string>();
    for (const std::string& name : names) {
        struct stat info {};
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            int inner =
                ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The inner call closes its own descriptor, so one or two stay open per level of
            // nesting.
            if (inner >= 0) emptyFolder(inner);
            ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
    }
    ::close(folderFd);
}

}  // namespace

std::vector<std::string> hostFolderNames(const std::string& hostFolder, std::string_view prefix) {
    int fd = ::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? std::vector<std::string>() : namesIn(fd, prefix);
}

void removeHostTree(const std::string& hostPath) {
    struct stat info {};
    if (hostPath.empty() || ::lstat(hostPath.c_str(), &info) != 0) return;
    // lstat does not follow a link, so a link given as hostPath is itself unlinked here.
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(hostPath.c_str());
        return;
    }
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) emptyFolder(fd);
    ::rmdir(hostPath.c_str());
}

bool copyHostTree(const std::string& source, const std::string& target) {
    struct stat info {};
    if (::lstat(source.c_str(), &info) != 0) return false;
    if (S_ISREG(info.st_mode)) return copyHostFile(source, target, false) == CopyOutcome::Copied;
    // A skipped entry counts as success, so a link does not make the copy incomplete.
    if (!S_ISDIR(info.st_mode)) return true;
    if (::mkdir(target.c_str(), info.st_mode & 07777) != 0) return false;
    bool whole = true;
    // The copy stands before `&& whole` so that the remaining names are still copied after one
    // fails.
    for (const std::string& name : hostFolderNames(source))
        whole = copyHostTree(source + "/" + name, target + "/" + name) && whole;
    return whole;
}
