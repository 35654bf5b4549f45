#pragma once
// KOLVE's own temporary files: a new file is written beside the one it will
// replace under a dot name that carries the id of the process writing it,
// so that a later run can remove those a crash left behind, and nothing
// else.

#include <sys/types.h>

#include <string>
#include <string_view>

// The mkostemp template for a new `target` (a bare name) written by `pid`:
// ".KOLVE.CFG.kolve-PID-XXXXXX".
std::string temporaryName(std::string_view target, pid_t pid);
// The temporary target of a copy: ".kolve-copy-PID-N".
std::string copyTemporaryName(pid_t pid, unsigned number);
// The process a name of either form belongs to; 0 when it is no such name.
pid_t temporaryOwner(std::string_view name);

// Removes from a host folder the ordinary files of either form whose
// process has ended. Anything else is left as it is.
void removeStaleTemporaries(const std::string& hostDirectory);
// The same for a DOS folder ("C:\ATARI\XLIT\").
void removeStaleTemporaryFiles(std::string_view dosDirectory);
