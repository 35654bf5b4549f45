#pragma once
// Text read from a file (a comment, a line of KOLVE.DAT) is shown, never
// obeyed: a stray bell, backspace or line break would otherwise move the
// writing out of its cells.

#include <string_view>

// Writes the text at the cursor with those characters shown as blanks.
void writeShown(std::string_view text);
