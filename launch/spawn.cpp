#include "launch/launch.h"

void spawnTool() {}
void spawnXlit() {}
