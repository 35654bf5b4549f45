// kolve-path: turns a DOS path into the host path under the current
// KOLVE_DRIVES, or (with -d) a host path into its DOS path. For wrapper
// scripts around host emulators, which get DOS paths in their tails.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dospath/dos_path.h"

namespace {

constexpr int ExitCannot = 1;
constexpr int ExitUsage = 2;

int usage() {
    std::fprintf(stderr,
                 "usage: kolve-path DOSPATH      the host path of a DOS path\n"
                 "       kolve-path -d HOSTPATH  the DOS path of a host path\n"
                 "The drive map is read from KOLVE_DRIVES (unset: C=/). A DOS path\n"
                 "without a drive is taken from the current directory.\n");
    return ExitUsage;
}

// Taking an error_code keeps current_path from throwing, for instance when the directory has been
// deleted; the caller then gets an empty string.
std::string currentDirectory() {
    std::error_code failure;
    const std::filesystem::path path = std::filesystem::current_path(failure);
    return failure ? std::string() : path.string();
}

}  // namespace

int main(int argc, char** argv) {
    // Counts only with exactly one path after it: a lone -d, or -d with two paths, falls through
    // to the usage text below.
    const bool toDos = argc == 3 && std::strcmp(argv[1], "-d") == 0;
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        usage();
        return 0;
    }
    // argc is tested first, so argv[1] is there when its first character is read. An empty
    // argument passes, as its first character is the terminating null.
    if (!toDos && (argc != 2 || argv[1][0] == '-')) return usage();

    const char* drives = std::getenv("KOLVE_DRIVES");
    dospath::DriveMap map;
    std::string error;
    if (!dospath::parseDriveMap(drives != nullptr ? drives : "C=/", map, error)) {
        std::fprintf(stderr, "kolve-path: KOLVE_DRIVES: %s\n", error.c_str());
        return ExitCannot;
    }

    if (toDos) {
        // Works on the text of the path alone: the file need not exist and links are not resolved.
        // From any directory, "/a/b/../c/" becomes "/a/c/".
        const std::filesystem::path host = std::filesystem::absolute(argv[2]).lexically_normal();
        std::string text = host.string();
        // Normalizing keeps a trailing slash, so it is cut here: "/a/c/" is looked up as "/a/c".
        // The size test leaves the root "/" whole.
        if (text.size() > 1 && text.ends_with('/')) text.pop_back();
        const std::string dos = dospath::hostToDos(map, text);
        if (dos.empty()) {
            std::fprintf(stderr, "kolve-path: %s lies on no mapped drive\n", text.c_str());
            return ExitCannot;
        }
        std::printf("%s\n", dos.c_str());
        return 0;
    }

    // Two steps that can each come back empty: first the full DOS path, then its host path. dos is
    // kept apart from host so that the message can tell which of them failed.
    const std::string dos = dospath::fullDosPath(map, argv[1], currentDirectory());
    const std::string host = dos.empty() ? std::string() : dospath::dosToHost(map, dos);
    if (host.empty()) {
        std::fprintf(stderr, "kolve-path: %s: %s\n", argv[1],
                     dos.empty() ? "the current directory lies on no mapped drive"
                                 : "its drive is not mapped");
        return ExitCannot;
    }
    std::printf("%s\n", host.c_str());
    return 0;
}
