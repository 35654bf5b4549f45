// Held paths: a mounted image or the home folder keeps naming the host file
// it named when KOLVE took hold of it. A DOS name can come to answer for
// another host entry while KOLVE runs (a file appears beside it, the entry is
// replaced); a held path then still leads to its own file, or to nothing.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dospath/upper_case.h"

namespace {

using dosworld::FileIdentity;

struct Hold {
    std::string dosPath;  // upper case, full, no backslash at the end
    std::string hostPath;
    FileIdentity identity;
    unsigned long serial = 0;  // the later of two holds on one path wins
};

constexpr int Holders = 16;
std::array<Hold, Holders> holds;
unsigned long nextSerial = 1;

bool isHeldFile(const FileIdentity& held, const std::string& hostPath) {
    return dosworld::isSameFile(held, hostPath);
}

std::string heldForm(std::string_view dosPath) {
    std::string full = expandPath(dosPath);
    while (full.size() > 3 && full.back() == '\\') full.pop_back();
    return full;
}

// The hold that governs a path: the longest held path that is the path or a
// folder on its way, the latest of equals. Null when none is.
const Hold* governingHold(const std::string& upperPath) {
    const Hold* best = nullptr;
    for (const Hold& hold : holds) {
        const std::string& held = hold.dosPath;
        if (held.empty() || upperPath.compare(0, held.size(), held) != 0) continue;
        if (upperPath.size() > held.size() && upperPath[held.size()] != '\\') continue;
        if (!best || held.size() > best->dosPath.size() ||
            (held.size() == best->dosPath.size() && hold.serial > best->serial))
            best = &hold;
    }
    return best;
}

}  // namespace

void holdPath(int holder, std::string_view dosPath) {
    if (holder < 0 || holder >= Holders) return;
    Hold hold;
    hold.dosPath = heldForm(dosPath);
    hold.hostPath = dospath::dosToHost(dosworld::driveMap(), hold.dosPath);
    hold.identity = dosworld::identityOf(hold.hostPath);
    hold.serial = nextSerial++;
    // A root cannot be replaced, and what is not there yet names nothing.
    if (hold.dosPath.size() <= 3 || !hold.identity.known) hold = Hold{};
    holds[static_cast<std::size_t>(holder)] = std::move(hold);
}

void releasePath(int holder) {
    if (holder >= 0 && holder < Holders) holds[static_cast<std::size_t>(holder)] = Hold{};
}

std::string heldHostPathOf(int holder) {
    if (holder < 0 || holder >= Holders) return {};
    return holds[static_cast<std::size_t>(holder)].hostPath;
}

void exchangeHolds(int first, int second) {
    if (first < 0 || first >= Holders || second < 0 || second >= Holders) return;
    std::swap(holds[static_cast<std::size_t>(first)], holds[static_cast<std::size_t>(second)]);
}

namespace dosworld {

FileIdentity identityOf(const std::string& hostPath, bool followLink) {
    FileIdentity id;
    struct statx info {};
    if (hostPath.empty() ||
        ::statx(AT_FDCWD, hostPath.c_str(), followLink ? 0 : AT_SYMLINK_NOFOLLOW,
                STATX_INO | STATX_BTIME, &info) != 0)
        return id;
    id.device = (std::uint64_t{info.stx_dev_major} << 32) | info.stx_dev_minor;
    id.inode = info.stx_ino;
    if (info.stx_mask & STATX_BTIME) {
        id.bornSeconds = info.stx_btime.tv_sec;
        id.bornNanoseconds = info.stx_btime.tv_nsec;
    }
    id.known = true;
    return id;
}

bool isSameFile(const FileIdentity& was, const std::string& hostPath, bool followLink) {
    constexpr long OverlayMagic = 0x794C7630;
    const FileIdentity now = identityOf(hostPath, followLink);
    if (!was.known || !now.known || now.device != was.device || now.inode != was.inode)
        return false;
    if (now == was) return true;
    struct statfs info {};
    return ::statfs(hostPath.c_str(), &info) == 0 && info.f_type == OverlayMagic;
}

void renewHolds(const FileIdentity& before, const std::string& hostPath) {
    if (!before.known) return;
    const FileIdentity after = identityOf(hostPath);
    for (Hold& hold : holds)
        if (!hold.dosPath.empty() && hold.identity.known && hold.identity.device == before.device &&
            hold.identity.inode == before.inode)
            hold.identity = after;
}

std::string heldHostPath(const std::string& fullDosPath) {
    std::string path = dospath::upperAscii(fullDosPath);
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    const Hold* latest = nullptr;
    for (const Hold& hold : holds)
        if (hold.dosPath == path && (!latest || hold.serial > latest->serial)) latest = &hold;
    return latest ? latest->hostPath : std::string();
}

int applyHolds(const std::string& fullDosPath, std::string& hostPath) {
    std::string path = dospath::upperAscii(fullDosPath);
    const Hold* hold = governingHold(path);
    if (!hold) return 0;
    std::string_view rest = std::string_view(path).substr(hold->dosPath.size());
    std::string nameHost = rest.empty() ? hostPath : dospath::dosToHost(driveMap(), hold->dosPath);
    if (isHeldFile(hold->identity, nameHost)) return 0;
    // The DOS name answers for another entry now; the held file may still be
    // where it was.
    if (isHeldFile(hold->identity, hold->hostPath)) {
        hostPath = dospath::dosToHostBelow(hold->hostPath, rest);
        return 0;
    }
    hostPath.clear();
    return rest.find_first_not_of('\\') == std::string_view::npos ? ErrFileNotFound
                                                                  : ErrPathNotFound;
}

std::vector<HeldEntry> heldEntries() {
    // In the order they were held, so that of two holds on one path the
    // later comes last.
    std::vector<const Hold*> order;
    for (const Hold& hold : holds)
        if (!hold.dosPath.empty()) order.push_back(&hold);
    std::sort(order.begin(), order.end(),
              [](const Hold* a, const Hold* b) { return a->serial < b->serial; });
    std::vector<HeldEntry> entries;
    for (const Hold* hold : order) {
        bool there = isHeldFile(hold->identity, hold->hostPath);
        entries.push_back({hold->dosPath, there ? hold->hostPath : std::string()});
    }
    return entries;
}

void forgetHolds() {
    holds.fill(Hold{});
}

}  // namespace dosworld
