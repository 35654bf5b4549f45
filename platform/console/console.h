#pragma once
// The text console: an 80x25 screen of code page 437 cells with the CRT's
// rules. Every screen of the launcher is drawn through these calls.

#include <cstdint>
#include <string_view>

#include "platform/console/text_mode.h"

// Code page 437 box characters. A tee is named by where its stem points.
constexpr char DoubleTopLeft = '\xC9';
constexpr char DoubleTopRight = '\xBB';
constexpr char DoubleBottomLeft = '\xC8';
constexpr char DoubleBottomRight = '\xBC';
constexpr char DoubleHorizontal = '\xCD';
constexpr char DoubleVertical = '\xBA';
constexpr char DoubleTeeDown = '\xCB';
constexpr char DoubleTeeUp = '\xCA';
constexpr char DoubleTeeRight = '\xCC';  // on a left edge
constexpr char DoubleTeeLeft = '\xB9';   // on a right edge
constexpr char TopLeft = '\xDA';
constexpr char TopRight = '\xBF';
constexpr char BottomLeft = '\xC0';
constexpr char BottomRight = '\xD9';
constexpr char Horizontal = '\xC4';
constexpr char Vertical = '\xB3';
constexpr char TeeDown = '\xC2';
constexpr char TeeUp = '\xC1';
constexpr char TeeRight = '\xC3';  // on a left edge
constexpr char TeeLeft = '\xB4';   // on a right edge

// Once, before any other console call.
void initConsole();

// All 25 rows become blanks in the current background; cursor to 1,1.
void clearScreen();
// Column 1..80 (1..screenWidth()), row 1..25.
void gotoXY(int column, int row);
int cursorColumn();
int cursorRow();
void setTextColour(int colour);
void setBackground(int colour);

// Writing at the cursor in the current colours, advancing it: column 80
// wraps, row 25 scrolls, CR and LF move, 07h beeps, 08h steps back. Right of
// column 80 nothing wraps: what passes the screen's last column is cut.
void writeChar(char c);
void writeText(std::string_view text);
void writeNumber(long value);
void writeLineEnd();

void setCursorShape(std::uint16_t shape);

// Sets the colour, places the cursor and writes: one cell of a screen table.
void put(int column, int row, std::string_view text, int colour);
// `count` blanks from column, row in the current colours.
void putBlanks(int column, int row, int count);
// As put, on this row alone and every byte a cell: the text is cut at the
// screen's last column, never wrapped to the next row, so that a line may
// run past column 80 on a wider terminal.
void putInRow(int column, int row, std::string_view text, int colour);
// Brings the terminal up to date now, not at the next key wait.
void presentScreen();

// ---- Wide terminals ---------------------------------------------------------
// A terminal wider than 80 columns shows the 80x25 screen where it always
// is, and to its right as many more columns as it has.

// 80, or the terminal's width when it is wider.
int screenWidth();
// What draws the screen shown again for a new width of the terminal, the
// columns right of column 80 blank by then: the main screen its columns
// there, a screen as wide as the terminal all of itself. clearScreen
// forgets it.
using WideColumnsDrawer = void (*)();
void setWideColumnsDrawer(WideColumnsDrawer draw);
// Blanks every column right of column 80 and forgets the drawer: for a
// screen drawn over the 80x25 one that has nothing to show there.
void clearWideColumns();
