#include <string>

#include "core/box.h"
#include "core/command_key.h"
#include "core/entry_fields.h"
#include "core/launcher_state.h"
#include "core/shown_text.h"
#include "database/database.h"
#include "database/record.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"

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

// A yellow label after four blanks.
void label(int row, std::string_view text) {
    put(BoxColumn + 5, row, text, Yellow);
}

void drawSearchScreen() {
    setBackground(Black);
    clearScreen();

    setBackground(Blue);
    std::string title(20, ' ');
    title.append("KOLVE DATABASE SEARCH FACILITY").append(18, ' ');
    put(BoxColumn, 7, title, White);
    setBackground(Black);

    drawBox(BoxColumn, 8, BoxColumn + BoxInside + 1, 20, DoubleFrame, Cyan);
    label(9, "Search For:");
    put(BoxColumn, 10, frameRow(DoubleTeeRight, DoubleHorizontal, DoubleTeeLeft, BoxInside + 2),
        Cyan);
    label(12, "Disk Name:");
    label(14, "Comment:");
}

// The cells are blanked first, so a short line leaves nothing of the hit
// before it.
void putShown(int column, int row, std::string_view line, std::size_t from, int width) {
    setTextColour(White);
    putBlanks(column, row, width);
    gotoXY(column, row);
    if (from >= line.size()) return;
    writeShown(line.substr(from, static_cast<std::size_t>(width)));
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
    return readWholeKey().is(KeyEscape);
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
