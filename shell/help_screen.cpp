// The H screen: every key of the main screen with its line of help, taken
// from the key table itself, so that a key cannot be added without it.
#include <string>
#include <string_view>
#include <vector>

#include "core/box.h"
#include "core/command_key.h"
#include "platform/console.h"
#include "shell/shell.h"

namespace {

// The whole screen but column 80, which is never written.
constexpr int BoxLeft = 1, BoxTop = 1, BoxRight = 79, BoxBottom = 25;
constexpr int FirstRow = 2, LastRow = 24;
constexpr int ColumnStarts[2] = {3, 41};
constexpr int ColumnWidth = 37;
constexpr int Indent = 2;  // of a help text's further lines

// One help entry laid out: its key and the pieces of its text, one a line.
struct HelpEntry {
    std::string_view keys;
    std::vector<std::string_view> lines;
};

// Breaks at blanks; the first line has the key before it.
std::vector<std::string_view> wrapped(std::string_view text, int firstWidth, int width) {
    std::vector<std::string_view> lines;
    int room = firstWidth;
    while (!text.empty()) {
        std::size_t cut = text.size();
        if (cut > static_cast<std::size_t>(room)) {
            cut = text.rfind(' ', static_cast<std::size_t>(room));
            if (cut == std::string_view::npos || cut == 0) cut = static_cast<std::size_t>(room);
        }
        lines.push_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        room = width;
    }
    if (lines.empty()) lines.push_back({});
    return lines;
}

std::vector<HelpEntry> helpEntries() {
    std::vector<HelpEntry> entries;
    for (const KeyRow& row : mainKeyTable()) {
        if (row.help.empty()) continue;
        const int first = ColumnWidth - static_cast<int>(row.keys.size()) - 1;
        entries.push_back({row.keys, wrapped(row.help, first, ColumnWidth - Indent)});
    }
    return entries;
}

void drawEntry(const HelpEntry& entry, int column, int row) {
    put(column, row, entry.keys, LightRed);
    const int textColumn = column + static_cast<int>(entry.keys.size()) + 1;
    for (std::size_t i = 0; i < entry.lines.size(); ++i)
        put(i == 0 ? textColumn : column + Indent, row + static_cast<int>(i), entry.lines[i],
            White);
}

// Down the left column, then down the right one; an entry is never split.
void drawEntries() {
    int column = 0;
    int row = FirstRow;
    for (const HelpEntry& entry : helpEntries()) {
        const int height = static_cast<int>(entry.lines.size());
        if (row + height - 1 > LastRow && column == 0) {
            column = 1;
            row = FirstRow;
        }
        drawEntry(entry, ColumnStarts[column], row);
        row += height;
    }
}

}  // namespace

void showHelpScreen() {
    setBackground(Black);
    setTextColour(White);
    clearScreen();
    drawFrame(BoxLeft, BoxTop, BoxRight, BoxBottom, SingleFrame, White);
    put(BoxLeft + 3, BoxTop, "Keys of the Main Screen:", Yellow);
    drawEntries();
    put(28, BoxBottom, " Press any key to return ", Yellow);
    readWholeKey();
}
