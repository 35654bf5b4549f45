#pragma once
// A binary copy of one host file onto another for the interpreter's COPY:
// the target appears whole or not at all.

#include <string>

enum class CopyOutcome {
    Copied,
    SourceMissing,   // no ordinary file there
    SourceDenied,    // there, but it cannot be read
    SameFile,        // source and target are one file
    TargetReadOnly,  // an existing target without any write bit is never replaced
    CreateFailed,    // the target cannot be written in its directory
    DiskFull,
    ReadFailed,
    TargetExists,  // a new file was asked for and the name is taken
};

// Copies the bytes and the modification time. A new target gets the usual
// mode of a new file; a replaced target keeps its mode. With replace false
// an existing target is never touched: the copy takes the name only while
// it is free.
CopyOutcome copyHostFile(const std::string& source, const std::string& target, bool replace = true);
