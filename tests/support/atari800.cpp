#include "tests/support/atari800.h"

#include <unistd.h>

#include <cstdlib>

#ifndef KOLVE_ATARI800_DIR
#define KOLVE_ATARI800_DIR ""
#endif

std::filesystem::path atari800Binary(std::string* why) {
    const char* named = std::getenv("KOLVE_ATARI800_BIN");
    const bool fromEnvironment = named != nullptr && *named != '\0';
    const std::filesystem::path binary =
        fromEnvironment ? std::filesystem::path(named)
                        : std::filesystem::path(KOLVE_ATARI800_DIR) / "atari800-7.1.2/src/atari800";
    if (access(binary.c_str(), X_OK) == 0) return binary;
    if (why != nullptr) {
        *why = fromEnvironment ? "KOLVE_ATARI800_BIN names no program: " + binary.string()
                               : "atari800 is not built (cmake --build build --target atari800 "
                                 "makes " +
                                     binary.string() + ")";
    }
    return {};
}

std::vector<std::string> atari800Environment(const std::filesystem::path& home) {
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    "HOME=" + home.string()};
    for (const char* kept : {"PATH", "LANG", "TMPDIR"}) {
        if (const char* value = std::getenv(kept)) env.push_back(std::string(kept) + "=" + value);
    }
    return env;
}
