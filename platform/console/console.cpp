/*
 * Holds the one screen model that drawing calls change in memory, and shows it through the backend
 * when readKey waits for a key or presentScreen is called. Text goes through writeChar, which
 * keeps the rules for control bytes, wrapping and scrolling; putInRow alone stores its cells
 * directly. setConsoleBackend and initConsole both take the width from the backend, so either may
 * come first. A change of width arrives as a special result inside readKey, which resizes the
 * model and lets the registered drawer fill it before waiting again.
 */
#include "platform/console/console.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/console/console_backend.h"
#include "platform/console/keyboard.h"
#include "platform/console/program_end.h"

namespace {

ScreenModel screen;
std::unique_ptr<ConsoleBackend> backend;
EndOfInputHandler endOfInput = nullptr;
WideColumnsDrawer wideDrawer = nullptr;

// The whole width scrolls, so that what stands right of a row stays beside it.
void scrollUp() {
    const auto width = static_cast<std::ptrdiff_t>(screen.columns);
    // Copying forwards is right for this overlap, since the target starts before the source. At 80
    // columns, cells 80 to 1999 move to 0 to 1919 and the last 80 become blanks in the current
    // colours.
    std::copy(screen.cells.begin() + width, screen.cells.end(), screen.cells.begin());
    std::fill(screen.cells.end() - width, screen.cells.end(), Cell{' ', screen.fg, screen.bg});
}

// The column stays as it is, so a bare line feed goes straight down; on the bottom row the picture
// moves instead of the cursor.
void nextRow() {
    if (screen.row == ScreenRows)
        scrollUp();
    else
        ++screen.row;
}

}  // namespace

ScreenModel& screenModel() {
    return screen;
}

void resizeScreen(int columns) {
    columns = std::clamp(columns, ScreenColumns, MaxScreenColumns);
    if (columns == screen.columns) return;
    // A cell's index depends on the width, so each row has to be laid out anew: column 1 of row 2
    // is index 80 at 80 columns but 100 at 100.
    std::vector<Cell> cells(static_cast<std::size_t>(ScreenRows * columns));
    const int kept = std::min(columns, screen.columns);
    for (int r = 1; r <= ScreenRows; ++r)
        for (int c = 1; c <= kept; ++c)
            cells[static_cast<std::size_t>((r - 1) * columns + c - 1)] =
                c <= ScreenColumns ? screen.at(c, r) : Cell{};
    // Cells and width change together, and only after the loop, because at() computes its index
    // from screen.columns.
    screen.cells = std::move(cells);
    screen.columns = columns;
    if (screen.column > columns) screen.column = columns;
}

void setConsoleBackend(std::unique_ptr<ConsoleBackend> b) {
    backend = std::move(b);
    if (backend) resizeScreen(backend->columns());
}
void presentScreen() {
    if (backend) backend->present(screen);
}

ConsoleBackend* consoleBackend() {
    return backend.get();
}
void setEndOfInputHandler(EndOfInputHandler handler) {
    endOfInput = handler;
}

void initConsole() {
    screen = ScreenModel{};
    wideDrawer = nullptr;
    if (backend) resizeScreen(backend->columns());
}

void clearScreen() {
    std::fill(screen.cells.begin(), screen.cells.end(), Cell{' ', screen.fg, screen.bg});
    screen.column = 1;
    screen.row = 1;
    wideDrawer = nullptr;
}

int screenWidth() {
    return screen.columns;
}

void setWideColumnsDrawer(WideColumnsDrawer draw) {
    wideDrawer = draw;
}

void clearWideColumns() {
    for (int r = 1; r <= ScreenRows; ++r)
        for (int c = ScreenColumns + 1; c <= screen.columns; ++c) screen.at(c, r) = Cell{};
    wideDrawer = nullptr;
}

// A position off the screen is ignored, not clamped, and the cursor stays where it was; putInRow
// relies on this to notice a refused position.
void gotoXY(int column, int row) {
    if (column < 1 || column > screen.columns || row < 1 || row > ScreenRows) return;
    screen.column = column;
    screen.row = row;
}

int cursorColumn() {
    return screen.column;
}
int cursorRow() {
    return screen.row;
}
void setTextColour(int colour) {
    screen.fg = static_cast<std::uint8_t>(colour & 0x0F);
}
void setBackground(int colour) {
    screen.bg = static_cast<std::uint8_t>(colour & 0x07);
}

void writeChar(char c) {
    unsigned char ch = static_cast<unsigned char>(c);
    switch (ch) {
        case 0x07:
            if (backend) backend->bell();
            return;
        case 0x08:
            if (screen.column > 1) --screen.column;
            return;
        case 0x0D:
            screen.column = 1;
            return;
        case 0x0A:
            nextRow();
            return;
        default:
            break;
    }
    // Right of column 80 the cursor may come to rest one past the last column, 101 on a screen of
    // 100, and further characters are dropped there.
    if (screen.column > ScreenColumns) {
        if (screen.column <= screen.columns) {
            screen.at(screen.column, screen.row) = {ch, screen.fg, screen.bg};
            ++screen.column;
        }
        return;
    }
    screen.at(screen.column, screen.row) = {ch, screen.fg, screen.bg};
    // The wrap comes with the write to column 80, not with the next character, so filling column
    // 80 of row 25 scrolls at once. It applies on wide screens too: the columns beyond are reached
    // by placing the cursor there.
    if (++screen.column > ScreenColumns) {
        screen.column = 1;
        nextRow();
    }
}

void writeText(std::string_view text) {
    for (char c : text) writeChar(c);
}

void writeNumber(long value) {
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%ld", value);
    writeText(std::string_view(digits, static_cast<std::size_t>(n)));
}

void writeLineEnd() {
    writeText("\r\n");
}

void setCursorShape(std::uint16_t shape) {
    screen.cursorShape = shape;
}

void put(int column, int row, std::string_view text, int colour) {
    setTextColour(colour);
    gotoXY(column, row);
    writeText(text);
}

void putInRow(int column, int row, std::string_view text, int colour) {
    setTextColour(colour);
    gotoXY(column, row);
    if (screen.column != column || screen.row != row) return;
    for (char c : text) {
        if (screen.column > screen.columns) break;
        screen.at(screen.column, row) = {static_cast<unsigned char>(c), screen.fg, screen.bg};
        ++screen.column;
    }
    // After a full row the cursor stands one past the edge; it is brought back to a column that
    // gotoXY would accept.
    if (screen.column > screen.columns) screen.column = screen.columns;
}

// The blanks go through writeChar, so a run that fills column 80 wraps, and on row 25 it scrolls
// the screen.
void putBlanks(int column, int row, int count) {
    gotoXY(column, row);
    for (int i = 0; i < count; ++i) writeChar(' ');
}

unsigned char readKey() {
    int byte = backend ? backend->readByte(screen) : -1;
    while (byte == ScreenResized) {
        // The resize comes first so that the drawer sees the new width and blank columns. A drawer
        // that calls clearScreen unregisters itself and has to be set again to be called for the
        // next change.
        resizeScreen(backend->columns());
        // The wait goes on where the screen was: its cursor and colours.
        const int column = screen.column, row = screen.row;
        const std::uint8_t fg = screen.fg, bg = screen.bg;
        if (wideDrawer) wideDrawer();
        screen.column = column;
        screen.row = row;
        screen.fg = fg;
        screen.bg = bg;
        byte = backend->readByte(screen);
    }
    // Only negative values end the input: 0 is a real byte, the first half of an extended key.
    // Having no backend counts as a lost keyboard.
    while (byte < 0) {
        // The keyboard is gone: leave as Q would; a handler that returns
        // gets no keys either, so the program ends here all the same.
        if (endOfInput) endOfInput();
        endProgram(0);
    }
    return static_cast<unsigned char>(byte);
}
