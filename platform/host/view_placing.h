#pragma once
// Putting one file a tool made in its private view into the host folder it
// belongs in: never over an entry that is there, across file systems by a
// whole copy, and beside the host's own entry when the name is taken.

#include <string>

// How a placing ended.
struct Placing {
    enum Outcome {
        Placed,  // at the name asked for
        Beside,  // the name was taken: at `name` beside it
        Failed,  // not placed: `error` says why; the file is where it was
    } outcome = Failed;
    std::string name;  // the host name it now has (Placed, Beside)
    int error = 0;
};

// Moves the entry `fromName` of the folder open at `fromFd` to `toName` in
// the folder open at `toFd`, only while that name is free: 0, or the errno
// (EEXIST when it is taken).
int moveIfFree(int fromFd, const std::string& fromName, int toFd, const std::string& toName);

// Places the ordinary file `viewName` of the view folder open at `viewFd`
// as `hostName` in the host folder open at `hostFd`: moved, or copied whole
// (bytes, mode, times) when the two are on different file systems. A taken
// name puts it beside under a free name ("GAME-DOS.ATR").
Placing placeFile(int viewFd, const std::string& viewName, int hostFd, const std::string& hostName);

// A host name for a folder the tool made: `hostName`, or a free name beside
// it when the host has something else there; the folder is made (mode as
// given) or used when the host has a folder of that name already.
Placing placeFolder(int hostFd, const std::string& hostName, unsigned mode);
