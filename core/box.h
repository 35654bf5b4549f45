#pragma once
// The one way a box is drawn on a screen drawn from code: the framed
// screens (D, L, K, N, the help pages), the notices sized to their text and
// the wide columns beside the main screen. A screen whose every cell is
// fixed is a picture instead (core/picture.h).

#include <span>
#include <string>
#include <string_view>

#include "platform/console/console.h"

struct FrameStyle {
    char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
    char ruleLeft, ruleRight;  // where a rule across the box meets its sides
};

constexpr FrameStyle SingleFrame{TopLeft,    TopRight, BottomLeft, BottomRight,
                                 Horizontal, Vertical, TeeRight,   TeeLeft};
constexpr FrameStyle DoubleFrame{DoubleTopLeft,     DoubleTopRight,   DoubleBottomLeft,
                                 DoubleBottomRight, DoubleHorizontal, DoubleVertical,
                                 DoubleTeeRight,    DoubleTeeLeft};

// A line across the box, joined to its sides, with a title of its own.
struct FrameRule {
    int row;
    std::string_view title = {};
};

// A box from column left to right and row top to bottom in one colour on
// the current background. Its title stands on the top edge three cells in,
// a rule's title on the rule, both in yellow.
struct FramedBox {
    int left, top, right, bottom;
    FrameStyle style = SingleFrame;
    std::string_view title = {};
    std::span<const FrameRule> rules = {};
    bool blankInside = false;  // else the inside is left as it is
    int colour = White;
};

void drawFramedBox(const FramedBox& box);
// One rule of the box across row `row` drawn again, with its title: what was
// written on it is gone.
void drawFrameRule(const FramedBox& box, const FrameRule& rule);

// One row of a box `width` cells wide: left, the fill between, right.
std::string frameRow(char left, char fill, char right, int width);
