/*
 * Turns the cells of a ScreenModel into one string of escape sequences and glyphs.
 * normalScreenPicture finds the last row worth drawing, then walks each row to its last shown
 * column, taking colours from colourCode and glyphs from the caller's table or appendUtf8. Nothing
 * is kept between calls, and writing the string is left to the caller.
 */
#include "platform/terminal/terminal_text.h"

#include "platform/console/cp437.h"

namespace {

// SGR numbers of the PC colours 0-7: the ANSI colour of the same meaning.
constexpr int ansiNumber[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Blue shows even behind a space, so a blue cell is never blank.
bool isBlank(const Cell& cell) {
    return (cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF) && cell.bg != Blue;
}

// Columns count from 1, which leaves 0 to mean an empty row.
int lastShownColumn(const ScreenModel& screen, int row) {
    for (int c = ScreenColumns; c >= 1; --c)
        if (!isBlank(screen.at(c, row))) return c;
    return 0;
}

std::string colourCode(const Cell& cell, bool eightColours) {
    int fg = cell.fg & 15;
    bool bright = fg >= 8;
    std::string code = "\x1b[0";
    // Colour 12 gives ansiNumber[4] = 1: ";1;31" with eight colours, ";91" otherwise.
    if (bright && eightColours)
        code += ";1;3" + std::to_string(ansiNumber[fg & 7]);
    else
        code += (bright ? ";9" : ";3") + std::to_string(ansiNumber[fg & 7]);
    code += cell.bg == Blue ? ";44m" : ";40m";
    return code;
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+2554 comes out here as E2 95 94.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string normalScreenPicture(const ScreenModel& screen, bool eightColours,
                                const std::array<std::string, 256>* cellText) {
    int lastRow = 0;
    for (int r = 1; r <= ScreenRows; ++r)
        if (lastShownColumn(screen, r) > 0) lastRow = r;

    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    for (int r = 1; r <= lastRow; ++r) {
        std::string current;
        int end = lastShownColumn(screen, r);
        for (int c = 1; c <= end; ++c) {
            const Cell& cell = screen.at(c, r);
            std::string code = colourCode(cell, eightColours);
            // Colours are written only where they change; `current` starts empty on each row
            // because the row before ended with a reset.
            if (code != current) out += current = code;
            if (cellText)
                out += (*cellText)[cell.ch];
            else
                appendUtf8(out, cp437ToUnicode(cell.ch));
        }
        if (!current.empty()) out += "\x1b[0m";
        out += "\r\n";
    }
    return out;
}
