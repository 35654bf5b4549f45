/*
 * Turns error codes and file kinds into report wording, and bundles a reason with the full DOS
 * path and host path.
 */
#include "platform/dos/fault_words.h"

#include <cerrno>
#include <cstring>
#include <utility>

std::string hostReason(int error) {
    return std::strerror(error);
}

std::string reasonOfCode(int code) {
    switch (code) {
        case ErrFileNotFound:
        case ErrPathNotFound:
            return hostReason(ENOENT);
        case ErrInvalidDrive:
            return "no folder is mapped to this drive";
        case ErrAccessDenied:
            return hostReason(EACCES);
        // Other codes get an empty reason.
        default:
            return {};
    }
}

std::string notAFile(const struct stat& st) {
    // Whatever is no folder, pipe or socket is called a device, so callers must rule out ordinary
    // files first.
    const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a pipe"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a device";
    return std::string("not a file but ") + kind;
}

FaultSubject faultSubject(std::string_view dosPath, const std::string& hostPath,
                          std::string reason) {
    return {expandPath(dosPath), hostPath, std::move(reason)};
}
