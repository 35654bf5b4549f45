#include "browser/browser.h"

void drawMainScreen() {}
void drawDriveLabels() {}
void drawJoystickCell() {}
void drawResolutionCell() {}
void drawLanguageCell() {}
void drawModemCell() {}
void drawSio2pcPortCell() {}
