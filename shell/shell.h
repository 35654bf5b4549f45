#pragma once
// The program's top: start-up, the main key loop and the exit sequence.

#include <span>
#include <string_view>
#include <vector>

#include "browser/browser.h"
#include "core/key_table.h"

// The whole program: start-up, the key loop, the exit sequence. It never
// returns: the exit sequence or a runtime error ends the program through
// the program-end handler, which a test replaces to catch the exit status.
[[noreturn]] void runLauncher();
void startUp();
[[noreturn]] void exitSequence();
// KOLVE.CFG at start-up: the current directory's file, or on a first start
// the editor and then a new file there.
void startConfiguration();

// The main screen's keys: each row's action answers with what it leaves to
// redraw (browser/browser.h).
using MainKeyRow = KeyRow<Reaction>;

// The two tables a key is looked up in, in this order: the file list's own
// keys, then the commands. Between the two, whatever is written is set to
// start out white; the file list draws in its own colours.
std::span<const MainKeyRow> fileListKeyTable();
std::span<const MainKeyRow> commandKeyTable();
// The first row that takes the key acts: a screen of its own (F, C, D, L,
// Z, N, K, H, a tool) draws itself, a prompt (X) its line, but nothing of
// the main screen is drawn. What it leaves to redraw.
Reaction actOnKey(KeyValue key);
// The action, then the redraw it asks for.
Reaction dispatchKey(KeyValue key);
// From the key already read until Q or ESC.
void runMainKeyLoop(KeyValue firstKey);

// The H screen: every row of the two tables with its help, then the keys of
// every other screen, in the order they come here.
void showHelpScreen();
std::vector<ScreenKeys> otherScreensKeys();
