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

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The letters of the legend above.
constexpr std::string_view PictureColourLetters = "WYRMCGDBwym";

// The cells of a row written in UTF-8: one per character.
constexpr std::size_t pictureCells(std::string_view row) {
    std::size_t cells = 0;
    for (char c : row)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++cells;
    return cells;
}

// Whether the colour layer has a row for every text row and a known letter
// for every cell of it, no more and no fewer.
constexpr bool pictureLayersMatch(std::span<const std::string_view> text,
                                  std::span<const std::string_view> colours) {
    if (text.size() != colours.size()) return false;
    for (std::size_t r = 0; r < text.size(); ++r) {
        if (pictureCells(text[r]) != colours[r].size()) return false;
        for (char letter : colours[r])
            if (PictureColourLetters.find(letter) == std::string_view::npos) return false;
    }
    return true;
}

// Never defined: a picture whose layers do not match calls it while it is
// made, which stops the build there.
void pictureColourLayerDoesNotMatchItsText();

struct Picture {
    // Pictures are made as the program is built, so a colour layer that
    // does not fit its text cannot reach a screen.
    consteval Picture(int column, int row, std::span<const std::string_view> text,
                      std::span<const std::string_view> colours)
        : column(column), row(row), text(text), colours(colours) {
        if (!pictureLayersMatch(text, colours)) pictureColourLayerDoesNotMatchItsText();
    }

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
