#pragma once
// A box drawn from the corners given at the call: its corners, edges and
// sides in one colour on the current background. The notices sized to
// their text are drawn so, and so far the frames of the D, L, N, K and help
// screens; a screen whose every cell is fixed is a picture (core/picture.h).

#include <string>

#include "platform/console/console.h"

struct FrameStyle {
    char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

constexpr FrameStyle SingleFrame{TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical};
constexpr FrameStyle DoubleFrame{DoubleTopLeft,     DoubleTopRight,   DoubleBottomLeft,
                                 DoubleBottomRight, DoubleHorizontal, DoubleVertical};

// One row of a box `width` cells wide: left, the fill between, right.
std::string frameRow(char left, char fill, char right, int width);
// The outline from column left to right and row top to bottom; the inside
// is left as it is.
void drawFrame(int left, int top, int right, int bottom, const FrameStyle& style, int colour);
// The same with the inside blanked.
void drawBox(int left, int top, int right, int bottom, const FrameStyle& style, int colour);
