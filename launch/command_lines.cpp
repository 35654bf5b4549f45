#include "launch/launch.h"

void buildCommandLine(Tool) {}
void buildXlitArguments() {}
