#pragma once
// The start of a child program, shared by the direct run and the DOSBox run.

#include <string>
#include <string_view>
#include <vector>

// Starts arguments[0] (a host path) with this argument vector, in the host
// directory of the current DOS directory, with the launcher's environment
// plus KOLVE_COMMAND_TAIL (`tail`) and KOLVE_DRIVES, and waits for it. The
// terminal is handed over around the run unless swapVectors has done so.
// 0 when it ran (whatever became of it), else the errno of why it could not
// start.
int runChild(std::vector<std::string> arguments, std::string_view tail);
