/*
 * Chooses the program to run as the emulator and hands back either a path that passed the
 * executable test or an empty path with a one-line error. The name comes from the environment or
 * falls back to a default; one with a slash is used as a path, and one without goes through the
 * PATH search.
 */
#include "tools/atari800_emulator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace atari800 {

namespace {

// The regular-file test matters because a directory that may be searched also passes access with
// X_OK. stat follows links, so a link to a program counts.
bool isProgram(const std::string& path) {
    struct stat about {};
    return stat(path.c_str(), &about) == 0 && S_ISREG(about.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// A program name without a slash is looked for along PATH, as a shell does.
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string entries = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    // The <= lets a trailing colon yield its last, empty entry: for "/a:" start reaches 3, the
    // size, and the folder becomes ".", the current directory. A PATH that is set but empty gives
    // that one entry too.
    for (std::size_t start = 0; start <= entries.size();) {
        std::size_t end = entries.find(':', start);
        if (end == std::string::npos) end = entries.size();
        const std::string folder = end > start ? entries.substr(start, end - start) : ".";
        if (isProgram(folder + "/" + name)) return folder + "/" + name;
        start = end + 1;
    }
    return {};
}

}  // namespace

Emulator findEmulator() {
    const char* named = std::getenv("KOLVE_ATARI800");
    const bool isNamed = named != nullptr && *named != '\0';
    Emulator emulator;
    emulator.name = isNamed ? named : "atari800";
    const bool byPath = emulator.name.find('/') != std::string::npos;
    emulator.path = byPath ? emulator.name : onPath(emulator.name);
    // A name with a slash is tested here for the first time; without this test a missing file
    // would be returned as found.
    if (!emulator.path.empty() && isProgram(emulator.path)) return emulator;
    emulator.path.clear();
    if (isNamed)
        emulator.error = "KOLVE_ATARI800=" + emulator.name + ": " +
                         (byPath ? "no program there" : "no such program on PATH");
    else
        emulator.error =
            "atari800 is not installed (no atari800 on PATH; KOLVE_ATARI800 can name it)";
    return emulator;
}

}  // namespace atari800
