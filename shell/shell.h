#pragma once
// The program shell: start-up, the main key loop and the exit sequence.

#include <string_view>

// Runs the command interpreter that COMSPEC names with a tail beginning
// "/C " and waits; nothing when COMSPEC is missing. The outcome is not looked at.
void runShellCommand(std::string_view tail);

// The whole program: start-up, the key loop, the exit sequence. Returns the
// exit status (0) only in tests; the real run ends inside.
int runLauncher();
void startUp();
[[noreturn]] void exitSequence();

// Waits for a key into lastKey/lastScan (upper-cased; '@' and the second
// code for an extended key).
void readCommandKey();
// Runs the dispatch rows for the key in lastKey/lastScan.
void dispatchKey();
// From the key already read until Q or ESC.
void runMainKeyLoop();

// Main screen, file list, drive labels.
void fullRedraw();
