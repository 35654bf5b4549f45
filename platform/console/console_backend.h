#pragma once
// Behind the console: the screen model that every call draws into, and the
// backend that shows it and delivers keys (the terminal, or memory in tests).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/console/text_mode.h"

struct Cell {
    unsigned char ch = ' ';
    std::uint8_t fg = LightGrey;
    std::uint8_t bg = Black;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80x25 screen, and on a terminal wider than 80 columns the columns to
// its right as well, row by row.
struct ScreenModel {
    int columns = ScreenColumns;  // 80 up to MaxScreenColumns
    std::vector<Cell> cells = std::vector<Cell>(ScreenRows * ScreenColumns);
    int column = 1;
    int row = 1;
    std::uint8_t fg = LightGrey;
    std::uint8_t bg = Black;
    std::uint16_t cursorShape = CursorNormal;

    const Cell& at(int col, int r) const {
        return cells[static_cast<std::size_t>((r - 1) * columns + col - 1)];
    }
    Cell& at(int col, int r) {
        return cells[static_cast<std::size_t>((r - 1) * columns + col - 1)];
    }
};

// What readByte gives when the terminal's width has changed: columns() then
// tells the new one, and the console redraws what it shows right of column
// 80 before it waits again.
constexpr int ScreenResized = -2;

class ConsoleBackend {
  public:
    virtual ~ConsoleBackend() = default;
    // Shows the screen as it stands, waits for the next key byte (an extended
    // key gives 0 and then its code). -1 when the keyboard is gone for good.
    virtual int readByte(const ScreenModel& screen) = 0;
    virtual void bell() {}
    // Shows the screen as it stands without waiting for a key, for a notice
    // while the program works.
    virtual void present(const ScreenModel& screen) { (void)screen; }
    // Hands the terminal over (to a child or to the shell at the end); what
    // the screen shows stays visible there.
    virtual void leave(const ScreenModel& screen) { (void)screen; }
    // Takes the terminal back and shows the whole screen again.
    virtual void resume(const ScreenModel& screen) { (void)screen; }
    // The width the screen may use: 80, or the terminal's when it is wider
    // (at most MaxScreenColumns).
    virtual int columns() const { return ScreenColumns; }
};

ScreenModel& screenModel();
// The screen becomes this wide (bounded to 80 up to MaxScreenColumns): the
// 80x25 cells stay as they are, the columns beyond are blank.
void resizeScreen(int columns);
void setConsoleBackend(std::unique_ptr<ConsoleBackend> backend);
ConsoleBackend* consoleBackend();

// What readKey does when the backend has no more keys to give: by default
// the program ends as if Q had been pressed (the shell installs that).
using EndOfInputHandler = void (*)();
void setEndOfInputHandler(EndOfInputHandler handler);
