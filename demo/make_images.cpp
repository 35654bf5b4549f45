// kolve-make-demo: lays out the demo world's drive C: in a host folder.
// Only what is missing is created, so a user's comments and configuration
// survive; the stand-in tools are refreshed from the one given.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo/demo_world.h"

int main(int argc, char** argv) {
    const bool quiet = argc > 1 && std::strcmp(argv[1], "-q") == 0;
    const int first = quiet ? 2 : 1;
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: kolve-make-demo [-q] DRIVE-C-FOLDER STAND-IN-PROGRAM\n");
        return 2;
    }
    std::vector<std::string> log;
    std::string error;
    const bool done = demo::layOutDemoWorld(argv[first], argv[first + 1], log, error);
    if (!quiet)
        for (const std::string& line : log) std::printf("kolve-make-demo: %s\n", line.c_str());
    if (!done) {
        std::fprintf(stderr, "kolve-make-demo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
