#pragma once
// What a private DOSBox view held when it was made, written into the view
// itself: whoever finds the view afterwards (this launcher when the tool
// ends, the next one when this one was killed) can tell what the tool did
// in it by comparing it with what it held.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_world.h"

// Which host entry stood at a path, a link taken as itself: one identity
// of the DOS world's, so that the view and the drives' holds tell a file
// put in another's place the same way.
using EntryIdentity = dosworld::FileIdentity;
inline EntryIdentity entryIdentity(const std::string& hostPath) {
    return dosworld::identityOf(hostPath, false);
}
inline bool isSameEntry(const EntryIdentity& was, const std::string& hostPath) {
    return dosworld::isSameFile(was, hostPath, false);
}

// A real folder of the view and the host folder it stands for (empty when
// there is none).
struct ViewFolder {
    std::string view;  // from the view's root, with '/': "C", "C/IMAGES"
    std::string host;
    std::uint64_t inode = 0;  // the view folder's own
};

// A link of the view to a host entry.
struct ViewLink {
    std::string view;         // "C/IMAGES/GAME.ATR"
    std::string host;         // what it points at
    std::uint64_t inode = 0;  // the link's own, which DOS's rename keeps
    EntryIdentity target;     // the host entry it pointed at then
};

struct ViewSnapshot {
    std::vector<ViewFolder> folders;  // parents before their folders
    std::vector<ViewLink> links;
};

// Written beside the view's drive folders, whole or not at all; false (with
// errno set) when it could not be.
bool writeSnapshot(const std::string& file, const ViewSnapshot& snapshot);
// Nothing when the file is missing or is not one writeSnapshot wrote.
std::optional<ViewSnapshot> readSnapshot(const std::string& file);

// "C/IMAGES" for "C/IMAGES/GAME.ATR"; "" for "C".
std::string viewParent(const std::string& view);
