#include "core/box.h"

std::string frameRow(char left, char fill, char right, int width) {
    std::string row(static_cast<std::size_t>(width > 2 ? width : 2), fill);
    row.front() = left;
    row.back() = right;
    return row;
}

void drawFrame(int left, int top, int right, int bottom, const FrameStyle& style, int colour) {
    const int width = right - left + 1;
    putInRow(left, top, frameRow(style.topLeft, style.horizontal, style.topRight, width), colour);
    for (int row = top + 1; row < bottom; ++row) {
        putInRow(left, row, std::string(1, style.vertical), colour);
        putInRow(right, row, std::string(1, style.vertical), colour);
    }
    putInRow(left, bottom, frameRow(style.bottomLeft, style.horizontal, style.bottomRight, width),
             colour);
}

void drawBox(int left, int top, int right, int bottom, const FrameStyle& style, int colour) {
    const int width = right - left + 1;
    putInRow(left, top, frameRow(style.topLeft, style.horizontal, style.topRight, width), colour);
    for (int row = top + 1; row < bottom; ++row)
        putInRow(left, row, frameRow(style.vertical, ' ', style.vertical, width), colour);
    putInRow(left, bottom, frameRow(style.bottomLeft, style.horizontal, style.bottomRight, width),
             colour);
}
