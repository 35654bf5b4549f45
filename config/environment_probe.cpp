#include "config/config.h"

void probeEnvironment() {}
