#pragma once
// A fixed screen kept as it appears. Its text rows are written as the user
// sees them, the code page 437 glyphs in UTF-8 ("╔═╗", "»"); a colour layer
// of the same shape gives each cell its colours by one letter:
//
//   W white  Y yellow  R light red  M light magenta  C cyan
//   G light grey  D dark grey  B light blue            (all on black)
//   w white  y yellow  m light magenta                  (on blue)
//
// A row is drawn from the picture's column for as many cells as it holds,
// so cells right of a short row are left as they are.

#include <span>
#include <string>
#include <string_view>

struct Picture {
    int column;  // of each row's first cell
    int row;     // of the first row
    std::span<const std::string_view> text;
    std::span<const std::string_view> colours;
};

// The code page 437 bytes of a row written in UTF-8; a character the code
// page lacks becomes '?'.
std::string cp437FromUtf8(std::string_view text);

// The foreground and background a colour letter stands for; false for a
// letter the legend lacks.
bool pictureColour(char letter, int& foreground, int& background);

// Draws the picture, a run of one colour at a time; the cursor and the
// colours are left as the last cell's.
void drawPicture(const Picture& picture);
