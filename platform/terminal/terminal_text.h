#pragma once
// The screen as plain terminal text: what stays on the user's normal screen
// when the launcher hands the terminal over (the exit notice, the
// "Spawning: " line).

#include <array>
#include <string>

#include "platform/console/console_backend.h"

// Clears the terminal and writes the rows of `screen` from the top, up to the
// last row that shows anything, with SGR colours; the cursor ends on the line
// below. With `eightColours` a bright foreground is drawn bold. Each cell is
// its glyph in UTF-8, or `cellText[byte]` for a terminal of another set.
std::string normalScreenPicture(const ScreenModel& screen, bool eightColours,
                                const std::array<std::string, 256>* cellText = nullptr);

// One code point in UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);
