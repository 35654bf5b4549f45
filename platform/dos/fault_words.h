#pragma once
// What a failure is called on the line below its report and on the screens
// that go on: the host's words for it, or the layer's own where no host
// call failed, and the file or folder it is about. Both the DOS world's
// paths and the opening of files use them.

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

// strerror's words for an errno value.
std::string hostReason(int error);
// Words for an error found without a host call (a resolved path).
std::string reasonOfCode(int code);
// Why something that is no ordinary file is refused: "not a file but a pipe".
std::string notAFile(const struct stat& st);
// The subject of a report: the DOS path made full, its host path, why.
FaultSubject faultSubject(std::string_view dosPath, const std::string& hostPath,
                          std::string reason);
