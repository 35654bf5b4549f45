#pragma once
// When the tool has ended, what it did in its private view is done to the
// host folders the view stands for, as if DOSBox had mounted them: a link
// it deleted deletes the host entry, a link it renamed renames it, a file
// or folder it made goes in, and a folder it removed goes. An entry the
// host changed meanwhile is never overwritten or deleted: the tool's file
// is kept beside it instead.

#include <string>
#include <vector>

#include "platform/host/view_snapshot.h"

// A file of the tool's that is not where it belongs, and where it is.
struct KeptWrite {
    std::string intended;  // the host path it belongs at
    std::string reason;    // "changed on the host meanwhile", or the host's words
    std::string kept;      // the host path it has now
};

// Carries the view at `root` back and takes it apart. What could not be
// put in its place stays in the view, which is then renamed to
// `keptRoot`; everything else of it goes.
std::vector<KeptWrite> carryViewBack(const std::string& root, const ViewSnapshot& snapshot,
                                     const std::string& keptRoot);
