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
constexpr int Indent = 2;           // of a help text's further lines
constexpr int LeastFirstRoom = 12;  // beside its keys; else the text starts below them
constexpr int BottomMiddle = 40;

constexpr std::string_view LastPageHint = " Press any key to return ";
constexpr std::string_view MorePagesHint = " Esc to return, any other key for more ";

// One entry laid out, a key with the pieces of its text or a heading, and
// where it stands.
struct HelpEntry {
    std::string_view keys;
    std::vector<std::string_view> lines;
    bool heading = false;
    bool textBelow = false;  // the keys take the first row alone
    int page = 0, column = 0, row = 0;

    int height() const { return static_cast<int>(lines.size()) + (textBelow ? 1 : 0); }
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

HelpEntry entryOf(const HelpLine& line) {
    const int first = ColumnWidth - static_cast<int>(line.keys.size()) - 1;
    HelpEntry entry{line.keys, {}};
    entry.textBelow = first < LeastFirstRoom;
    entry.lines = entry.textBelow ? wrapped(line.help, ColumnWidth - Indent, ColumnWidth - Indent)
                                  : wrapped(line.help, first, ColumnWidth - Indent);
    return entry;
}

// Where the entries go: down the left column, then down the right one,
// then on the next page.
struct Layout {
    std::vector<HelpEntry> entries;
    std::vector<std::string_view> pageTitles;
    int page = -1, column = 0, row = FirstRow;

    void newPage(std::string_view title) {
        ++page;
        column = 0;
        row = FirstRow;
        pageTitles.push_back(title);
    }
    void newColumn() {
        row = FirstRow;
        if (++column == 2) newPage(pageTitles.back());
    }
    bool fits(int height) const { return row + height - 1 <= LastRow; }
    void place(HelpEntry entry) {
        entry.page = page;
        entry.column = column;
        entry.row = row;
        row += entry.height();
        entries.push_back(std::move(entry));
    }
};

// A group stands whole in one column where a column holds it: it starts
// the next column rather than break. Its heading follows a blank row unless
// it heads a column, and stands with its first key.
void layOutGroup(Layout& layout, const HelpGroup& group) {
    std::vector<HelpEntry> entries;
    int height = group.heading.empty() ? 0 : 1;
    for (const HelpLine& line : group.lines) {
        entries.push_back(entryOf(line));
        height += entries.back().height();
    }
    if (!group.heading.empty()) {
        const int first = entries.empty() ? 0 : entries.front().height();
        if (layout.row > FirstRow) ++layout.row;
        const bool wholeFits = layout.fits(height) || height > LastRow - FirstRow + 1;
        if (!wholeFits || !layout.fits(1 + first)) layout.newColumn();
        HelpEntry heading{group.heading, {}, true};
        heading.lines.push_back({});
        layout.place(heading);
    }
    for (HelpEntry& entry : entries) {
        if (!layout.fits(entry.height()) && layout.row > FirstRow) layout.newColumn();
        layout.place(std::move(entry));
    }
}

Layout laidOut(std::span<const HelpPart> parts) {
    Layout layout;
    for (const HelpPart& part : parts) {
        layout.newPage(part.title);
        for (const HelpGroup& group : part.groups) layOutGroup(layout, group);
    }
    if (layout.pageTitles.empty()) layout.newPage({});
    return layout;
}

void drawEntry(const HelpEntry& entry) {
    const int column = ColumnStarts[entry.column];
    if (entry.heading) {
        put(column, entry.row, entry.keys, Yellow);
        return;
    }
    put(column, entry.row, entry.keys, LightRed);
    const int textColumn = column + static_cast<int>(entry.keys.size()) + 1;
    const int firstTextRow = entry.textBelow ? entry.row + 1 : entry.row;
    for (std::size_t i = 0; i < entry.lines.size(); ++i) {
        const bool besideKeys = i == 0 && !entry.textBelow;
        put(besideKeys ? textColumn : column + Indent, firstTextRow + static_cast<int>(i),
            entry.lines[i], White);
    }
}

void drawPage(const Layout& layout, int page, bool last) {
    setBackground(Black);
    setTextColour(White);
    clearScreen();
    drawFramedBox({.left = BoxLeft,
                   .top = BoxTop,
                   .right = BoxRight,
                   .bottom = BoxBottom,
                   .title = layout.pageTitles[static_cast<std::size_t>(page)]});
    for (const HelpEntry& entry : layout.entries)
        if (entry.page == page) drawEntry(entry);
    const std::string_view hint = last ? LastPageHint : MorePagesHint;
    put(BottomMiddle - static_cast<int>(hint.size()) / 2, BoxBottom, hint, Yellow);
}

}  // namespace

void showKeyHelp(std::span<const HelpPart> parts) {
    const Layout layout = laidOut(parts);
    const int pages = static_cast<int>(layout.pageTitles.size());
    for (int page = 0; page < pages; ++page) {
        drawPage(layout, page, page + 1 == pages);
        if (readWholeKey().is(KeyEscape)) return;
    }
}

void showKeyHelp(std::string_view title, std::span<const HelpLine> help) {
    const HelpPart part{title, {{{}, {help.begin(), help.end()}}}};
    showKeyHelp(std::span<const HelpPart>(&part, 1));
}
