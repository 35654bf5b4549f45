#include "config/config.h"

void drawConfigurationScreen() {}
void runConfigurationEditor() {}
