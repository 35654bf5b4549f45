/*
 * Builds each full-width row of a box as one string and writes over what stands there, so order
 * matters: edges and sides first, then the rules, whose ends replace side characters.
 */
#include "core/box.h"

namespace {

constexpr int TitleIndent = 3;

}  // namespace

std::string frameRow(char left, char fill, char right, int width) {
    // A width below 2 is raised to 2, so both ends have a cell of their own.
    std::string row(static_cast<std::size_t>(width > 2 ? width : 2), fill);
    row.front() = left;
    row.back() = right;
    return row;
}

void drawFrameRule(const FramedBox& box, const FrameRule& rule) {
    const FrameStyle& style = box.style;
    putInRow(box.left, rule.row,
             frameRow(style.ruleLeft, style.horizontal, style.ruleRight, box.right - box.left + 1),
             box.colour);
    // Written after the line, which would otherwise cover it.
    if (!rule.title.empty()) putInRow(box.left + TitleIndent, rule.row, rule.title, Yellow);
}

void drawFramedBox(const FramedBox& box) {
    const FrameStyle& style = box.style;
    // Both side columns count: left 10 and right 14 give 5.
    const int width = box.right - box.left + 1;
    putInRow(box.left, box.top, frameRow(style.topLeft, style.horizontal, style.topRight, width),
             box.colour);
    // Top 3 and bottom 6 put sides on rows 4 and 5.
    for (int row = box.top + 1; row < box.bottom; ++row) {
        if (box.blankInside) {
            putInRow(box.left, row, frameRow(style.vertical, ' ', style.vertical, width),
                     box.colour);
            continue;
        }
        putInRow(box.left, row, std::string(1, style.vertical), box.colour);
        putInRow(box.right, row, std::string(1, style.vertical), box.colour);
    }
    putInRow(box.left, box.bottom,
             frameRow(style.bottomLeft, style.horizontal, style.bottomRight, width), box.colour);
    for (const FrameRule& rule : box.rules) drawFrameRule(box, rule);
    if (!box.title.empty()) putInRow(box.left + TitleIndent, box.top, box.title, Yellow);
}
