#include "launch/launch.h"

void launchTool(Tool) {}
void checkLaunch(Tool) {}
void showRefusalScreen() {}
