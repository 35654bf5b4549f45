#include "launch/launch.h"

void mountSlot(int) {}
void unmountSlot(int) {}
void markSlotPhysical(int) {}
void clearSlotStatuses() {}
