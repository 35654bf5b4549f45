#pragma once
// What the terminal's character set can show of code page 437, and how its
// typed bytes read. A UTF-8 terminal shows every glyph; any other shows the
// box lines through its line-drawing set, the glyphs that its own set has,
// and a plain ASCII stand-in for the rest, never a byte of UTF-8.

#include <array>
#include <string>

#include "platform/terminal/key_decoder.h"

// How one cell byte goes out: as a character of the locale (a UTF-8 or a
// single-byte one), or as a letter of the terminal's line-drawing set (the
// letters that terminfo's acsc names: 'q' is the horizontal line).
struct CellGlyph {
    wchar_t character = L' ';
    bool lineDrawing = false;
};

struct TerminalCharset {
    bool utf8 = true;
    std::array<CellGlyph, 256> glyphs{};
    // Typed bytes are read through `input` rather than as UTF-8.
    bool singleByteInput = false;
    SingleByteCharset input{};
};

// Sets LC_CTYPE from the environment (a UTF-8 locale that is not installed
// counts as C.UTF-8) and describes its character set.
TerminalCharset chooseTerminalCharset();

// The same for an LC_CTYPE already in force; exposed for tests.
TerminalCharset charsetOfCurrentLocale();
