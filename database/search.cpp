#include <string>

#include "config/config.h"
#include "database/database.h"
#include "database/record.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "shell/launcher_state.h"

namespace {

constexpr int BoxColumn = 6;
constexpr int BoxInside = 66;  // between the two double verticals
constexpr int FieldColumn = 23;
constexpr int FieldRow = 9;
constexpr int FieldWidth = 44;
constexpr int SearchMaxLength = 43;
constexpr int NameRow = 12;
constexpr int FirstCommentRow = 14;
constexpr int CommentRows = 3;
constexpr int CommentWidth = 44;
constexpr int PromptColumn = 15;
constexpr int PromptRow = 18;
constexpr std::size_t SearchLineLength = 255;

// A box row: its left character, the inside, its right character.
void boxRow(int row, char left, char fill, char right) {
    std::string text(1, left);
    text.append(BoxInside, fill);
    text.push_back(right);
    put(BoxColumn, row, text, Cyan);
}

// A box row with a yellow label after four blanks.
void labelRow(int row, std::string_view label) {
    boxRow(row, DoubleVertical, ' ', DoubleVertical);
    put(BoxColumn + 5, row, label, Yellow);
}

void drawSearchScreen() {
    setBackground(Black);
    clearScreen();

    setBackground(Blue);
    std::string title(20, ' ');
    title.append("KOLVE DATABASE SEARCH FACILITY").append(18, ' ');
    put(BoxColumn, 7, title, White);
    setBackground(Black);

    boxRow(8, DoubleTopLeft, DoubleHorizontal, DoubleTopRight);
    labelRow(9, "Search For:");
    boxRow(10, DoubleTeeRight, DoubleHorizontal, DoubleTeeLeft);
    boxRow(11, DoubleVertical, ' ', DoubleVertical);
    labelRow(12, "Disk Name:");
    boxRow(13, DoubleVertical, ' ', DoubleVertical);
    labelRow(14, "Comment:");
    for (int row = 15; row <= 19; ++row) boxRow(row, DoubleVertical, ' ', DoubleVertical);
    boxRow(20, DoubleBottomLeft, DoubleHorizontal, DoubleBottomRight);
}

// A line of the file is shown, never obeyed: a stray bell, backspace or line
// break would otherwise move the writing out of its cell. The cells are
// blanked first, so a short line leaves nothing of the hit before it.
void putShown(int column, int row, std::string_view line, std::size_t from, int width) {
    setTextColour(White);
    putBlanks(column, row, width);
    gotoXY(column, row);
    if (from >= line.size()) return;
    for (char c : line.substr(from, static_cast<std::size_t>(width))) {
        unsigned char code = static_cast<unsigned char>(c);
        writeChar(code == 0x07 || code == 0x08 || code == 0x0A || code == 0x0D ? ' ' : c);
    }
}

// Shows the hit and waits for the whole key: true when it is ESC.
bool showHit(std::string_view line) {
    putShown(FieldColumn, NameRow, line, NameColumn, static_cast<int>(NameLength));
    for (int row = 0; row < CommentRows; ++row)
        putShown(FieldColumn, FirstCommentRow + row, line,
                 CommentColumn + static_cast<std::size_t>(row * CommentWidth), CommentWidth);
    put(PromptColumn, PromptRow, "Press [", LightMagenta);
    put(PromptColumn + 7, PromptRow, "ESC", LightRed);
    put(PromptColumn + 10, PromptRow, "] to quit, or any other to search again.", LightMagenta);
    unsigned char key, scan;
    readWholeKey(key, scan);
    return key == KeyEscape;
}

}  // namespace

void searchDatabase() {
    drawSearchScreen();
    setTextColour(LightRed);
    putBlanks(FieldColumn, FieldRow, FieldWidth);
    Text<255> typed;
    editTextField(SearchMaxLength, typed, FieldColumn, FieldRow);
    Text<255> searchText = state.fieldText;

    // A match lies within one line and anywhere in it, the header line and
    // every line's last character included; each line gives one hit at most.
    bool quit = searchText.empty();
    bool found = false;
    state.databasePath = state.homeDirectory;
    state.databasePath += DatabaseFileName;
    TextFile file;
    textOpenRead(file, state.databasePath);
    while (!quit && !textEof(file)) {
        std::string_view line = textRead(file, SearchLineLength);
        if (line.find(searchText.view()) != std::string_view::npos) {
            found = true;
            quit = showHit(line);
        }
        if (!quit && !textEof(file)) textSkipLine(file);
    }
    textClose(file);

    if (!found) {
        put(PromptColumn, PromptRow, "String not found. Press any key to exit the search",
            LightMagenta);
        readWholeKey();
    }
}
