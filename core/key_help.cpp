#include "core/key_help.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/box.h"
#include "core/command_key.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

// The whole screen but column 80, which is never written.
constexpr int BoxLeft = 1, BoxTop = 1, BoxRight = 79, BoxBottom = 25;
constexpr int FirstRow = 2, LastRow = 24;
constexpr int ColumnStarts[2] = {3, 41};
constexpr int ColumnWidth = 37;
constexpr int Indent = 2;  // of a help text's further lines
constexpr int BottomMiddle = 40;

constexpr std::string_view LastPageHint = " Press any key to return ";
constexpr std::string_view MorePagesHint = " Esc to return, any other key for more ";

// One help entry laid out: its key and the pieces of its text, one a line,
// and where it stands.
struct HelpEntry {
    std::string_view keys;
    std::vector<std::string_view> lines;
    int page = 0, column = 0, row = 0;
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

// Down the left column, then down the right one, then on the next page; an
// entry is never split.
std::vector<HelpEntry> laidOut(std::span<const HelpLine> help) {
    std::vector<HelpEntry> entries;
    int page = 0, column = 0, row = FirstRow;
    for (const HelpLine& line : help) {
        const int first = ColumnWidth - static_cast<int>(line.keys.size()) - 1;
        HelpEntry entry{line.keys, wrapped(line.help, first, ColumnWidth - Indent)};
        const int height = static_cast<int>(entry.lines.size());
        if (row + height - 1 > LastRow && row > FirstRow) {
            row = FirstRow;
            if (++column == 2) {
                column = 0;
                ++page;
            }
        }
        entry.page = page;
        entry.column = column;
        entry.row = row;
        row += height;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void drawEntry(const HelpEntry& entry) {
    const int column = ColumnStarts[entry.column];
    put(column, entry.row, entry.keys, LightRed);
    const int textColumn = column + static_cast<int>(entry.keys.size()) + 1;
    for (std::size_t i = 0; i < entry.lines.size(); ++i)
        put(i == 0 ? textColumn : column + Indent, entry.row + static_cast<int>(i), entry.lines[i],
            White);
}

void drawPage(std::string_view title, const std::vector<HelpEntry>& entries, int page, bool last) {
    setBackground(Black);
    setTextColour(White);
    clearScreen();
    drawFrame(BoxLeft, BoxTop, BoxRight, BoxBottom, SingleFrame, White);
    put(BoxLeft + 3, BoxTop, title, Yellow);
    for (const HelpEntry& entry : entries)
        if (entry.page == page) drawEntry(entry);
    const std::string_view hint = last ? LastPageHint : MorePagesHint;
    put(BottomMiddle - static_cast<int>(hint.size()) / 2, BoxBottom, hint, Yellow);
}

}  // namespace

void showKeyHelp(std::string_view title, std::span<const HelpLine> help) {
    const std::vector<HelpEntry> entries = laidOut(help);
    const int pages = entries.empty() ? 1 : entries.back().page + 1;
    for (int page = 0; page < pages; ++page) {
        const bool last = page + 1 == pages;
        drawPage(title, entries, page, last);
        if (readWholeKey().is(KeyEscape)) return;
    }
}
