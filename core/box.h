#pragma once
// The one way a box is drawn: its corners, edges and sides in one colour on
// the current background.

#include <string>

#include "platform/console.h"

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
