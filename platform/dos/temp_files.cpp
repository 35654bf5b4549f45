/*
 * Builds names of temporary files with the writer's process id inside, and later reads that id
 * back to decide whether a leftover may be deleted. Builders and parsers share the prefix
 * constants but not the rest of the form, so a change to it has to be made on both sides. An owner
 * of 0 means the name is not one of these, and the cleanup passes over it.
 */
#include "platform/dos/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos/dos.h"

namespace {

constexpr std::string_view CopyPrefix = ".kolve-copy-";
constexpr std::string_view NewFileMark = ".kolve-";
// Must equal the number of X characters that temporaryName appends.
constexpr std::size_t TemplateLength = 6;  // mkostemp's XXXXXX

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isTemplateCharacter(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A process id in decimal, without a leading zero; 0 when it is none.
pid_t pidOf(std::string_view digits) {
    // Ten digits fit a long long, so the sum cannot overflow before the INT_MAX check; 2147483648
    // gives 0.
    if (digits.empty() || digits.size() > 10 || digits[0] == '0') return 0;
    long long value = 0;
    for (char c : digits) {
        if (!isDigit(c)) return 0;
        value = value * 10 + (c - '0');
    }
    return value > INT_MAX ? 0 : static_cast<pid_t>(value);
}

// ".kolve-copy-PID-N"
pid_t copyOwner(std::string_view name) {
    if (name.substr(0, CopyPrefix.size()) != CopyPrefix) return 0;
    name.remove_prefix(CopyPrefix.size());
    std::size_t dash = name.find('-');
    // An empty N is refused: ".kolve-copy-7-" has no owner, while ".kolve-copy-7-0" belongs to 7.
    if (dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    for (char c : name.substr(dash + 1))
        if (!isDigit(c)) return 0;
    return pidOf(name.substr(0, dash));
}

// ".NAME.kolve-PID-XXXXXX", NAME not empty.
pid_t newFileOwner(std::string_view name) {
    if (name.size() < 2 || name[0] != '.' || name.size() < TemplateLength + 1) return 0;
    std::string_view tail = name.substr(name.size() - TemplateLength);
    for (char c : tail)
        if (!isTemplateCharacter(c)) return 0;
    std::string_view head = name.substr(0, name.size() - TemplateLength);
    if (head.back() != '-') return 0;
    head.remove_suffix(1);
    // The last mark counts, as NAME may hold one itself: ".A.kolve-12-abc123" has its mark at 2
    // and yields 12.
    std::size_t mark = head.rfind(NewFileMark);
    if (mark == std::string_view::npos || mark < 2) return 0;
    return pidOf(head.substr(mark + NewFileMark.size()));
}

// Only a process that no longer exists has surely left its file: one that
// exists but belongs to another user answers EPERM and counts as running.
bool hasEnded(pid_t pid) {
    // Signal 0 delivers nothing and only tests for existence.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string temporaryName(std::string_view target, pid_t pid) {
    return "." + std::string(target) + std::string(NewFileMark) + std::to_string(pid) + "-XXXXXX";
}

std::string copyTemporaryName(pid_t pid, unsigned number) {
    return std::string(CopyPrefix) + std::to_string(pid) + "-" + std::to_string(number);
}

pid_t temporaryOwner(std::string_view name) {
    if (pid_t pid = copyOwner(name)) return pid;
    return newFileOwner(name);
}

void removeStaleTemporaries(const std::string& hostDirectory) {
    if (hostDirectory.empty()) return;
    int dirFd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    // On success the stream owns dirFd, which stays usable below until closedir closes both.
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        pid_t owner = temporaryOwner(entry->d_name);
        // Zero must be ruled out before kill, where it would mean the caller's whole process
        // group. This process's own files may still be in use.
        if (owner == 0 || owner == getpid() || !hasEnded(owner)) continue;
        struct stat st;
        // The name itself, not what a link points at.
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        unlinkat(dirFd, entry->d_name, 0);
    }
    closedir(dir);
}

void removeStaleTemporaryFiles(std::string_view dosDirectory) {
    removeStaleTemporaries(hostPathOf(dosDirectory));
}
