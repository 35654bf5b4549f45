#include "browser/browser.h"

void drawFileList() {}
void moveCursorUp() {}
void moveCursorPageUp() {}
void moveCursorDown() {}
void moveCursorPageDown() {}
void moveCursorHome() {}
void moveCursorEnd() {}
void enterDirectory() {}
void enterDrive() {}
