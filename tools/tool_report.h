#pragma once
// What a stand-in tool reports: the tool it stands for, its working
// directory, the command tail and arguments it got, and for each disk image
// named in the tail the host file behind it.

#include <string>
#include <vector>

namespace demo {

struct ToolRun {
    std::string programPath;             // argv[0]
    std::vector<std::string> arguments;  // argv[1] onwards
    std::string workingDirectory;        // host path
    bool tailGiven = false;              // KOLVE_COMMAND_TAIL was set
    std::string tail;
    bool driveMapGiven = false;  // KOLVE_DRIVES was set
    std::string driveMap;
};

std::string toolReport(const ToolRun& run);

}  // namespace demo
