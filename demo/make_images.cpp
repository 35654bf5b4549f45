// kolve-make-demo: lays out the demo world's drive C: in a host folder.
// Only what is missing is created, so a user's comments and configuration
// survive; the stand-in tools are refreshed from the one given. With
// --atari800 ADAPTER, PC XFormer's and XLiT!'s tool paths link to that
// kolve-atari800 whenever atari800 is installed, so that F1 and F4 start it,
// and hold the stand-in again when it is not.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo/demo_world.h"
#include "tools/atari800_emulator.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool quiet = !args.empty() && args[0] == "-q";
    if (quiet) args.erase(args.begin());
    demo::Atari800Adapter adapter;
    if (args.size() == 4 && args[2] == "--atari800") {
        adapter.program = args[3];
        adapter.emulatorInstalled = atari800::findEmulator().error.empty();
        args.resize(2);
    }
    if (args.size() != 2) {
        std::fprintf(stderr,
                     "usage: kolve-make-demo [-q] DRIVE-C-FOLDER STAND-IN-PROGRAM [--atari800 "
                     "KOLVE-ATARI800]\n");
        return 2;
    }
    std::vector<std::string> log;
    std::string error;
    const bool done = demo::layOutDemoWorld(args[0], args[1], log, error, adapter);
    if (!quiet)
        for (const std::string& line : log) std::printf("kolve-make-demo: %s\n", line.c_str());
    if (!done) {
        std::fprintf(stderr, "kolve-make-demo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
