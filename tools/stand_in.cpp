// kolve-stand-in: installed in the demo world under the four tools' names,
// it shows what KOLVE handed to the tool and waits for Enter.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/tool_report.h"

namespace {

std::string workingDirectory() {
    char* path = ::getcwd(nullptr, 0);
    if (path == nullptr) return "(unknown)";
    std::string result(path);
    std::free(path);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    demo::ToolRun run;
    run.programPath = argc > 0 ? argv[0] : "";
    for (int i = 1; i < argc; ++i) run.arguments.emplace_back(argv[i]);
    run.workingDirectory = workingDirectory();
    if (const char* tail = std::getenv("KOLVE_COMMAND_TAIL")) {
        run.tailGiven = true;
        run.tail = tail;
    }
    if (const char* drives = std::getenv("KOLVE_DRIVES")) {
        run.driveMapGiven = true;
        run.driveMap = drives;
    }
    std::fputs(demo::toolReport(run).c_str(), stdout);
    std::fputs("\nPress Enter to return to KOLVE", stdout);
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
    std::fputs("\n", stdout);
    return 0;
}
