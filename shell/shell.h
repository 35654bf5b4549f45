#pragma once
// The program's top: start-up, the main key loop and the exit sequence.

#include <span>
#include <string_view>

// The whole program: start-up, the key loop, the exit sequence. It never
// returns: the exit sequence or a runtime error ends the program through
// the program-end handler, which a test replaces to catch the exit status.
[[noreturn]] void runLauncher();
void startUp();
[[noreturn]] void exitSequence();
// KOLVE.CFG at start-up: the current directory's file, or on a first start
// the editor and then a new file there.
void startConfiguration();

// One row of the main screen's key table: the keys it answers, what it runs
// and what it redraws afterwards (when the run changed something), and its
// line of help.
struct KeyRow {
    std::string_view keys;  // as the user names them: "B", "1 to 8", "F1 to F4"
    bool (*matches)();      // whether the key in lastKey/lastScan is this row's
    bool (*run)();          // false when it changed nothing to redraw
    void (*redraw)();       // nothing when null
    std::string_view help;  // empty for a row that answers to every key
};

// The rows in the fixed order in which they are tested.
std::span<const KeyRow> mainKeyTable();
// Runs the rows for the key in lastKey/lastScan.
void dispatchKey();
// From the key already read until Q or ESC.
void runMainKeyLoop();

// The H screen: every row of the key table with its help, until a key.
void showHelpScreen();
