#pragma once
// What the terminal type can do, asked of terminfo once curses has started
// on it: whether it can show the launcher's screen at all, and the bytes it
// needs for what curses does not send itself.

#include <array>
#include <string>

#include "platform/terminal/terminal_charset.h"

// Empty when the type `termType` (null: $TERM) can place the cursor, or when
// terminfo does not know it; else what it lacks, in words. It reads the
// type's entry: for when curses cannot start on it.
std::string missingCapabilityOfType(const char* termType, int fd);

// The following ask the terminal that curses has started on.

// The same of that terminal, named as the type `termType`.
std::string missingCapability(const char* termType);

// Turns off the input modes a full-screen tool may leave on: mouse
// reporting in all its forms, focus events, bracketed paste, the keypad's
// application mode.
std::string inputModesReset();

// The bytes of each cell on the normal screen for a terminal that is not
// UTF-8: the line-drawing set switched on around a line, as curses does
// (or its ASCII look-alike where the terminal has none), other glyphs in
// the locale's set.
std::array<std::string, 256> normalScreenCellTexts(const TerminalCharset& charset);
