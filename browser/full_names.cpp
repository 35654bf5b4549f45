// The L screen: the catalogue with every entry's full host name, to find an
// image by the name it has on the host and bring it to the file list.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "core/box.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "core/shown_text.h"
#include "database/database.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dospath/upper_case.h"

namespace {

constexpr int Left = 2;  // the frame; its right side is right()
constexpr int FolderRow = 2, HostRow = 3;
constexpr int FirstRow = 5, Rows = 17;  // the list, rows 5 to 21
constexpr int CommentRow = 23, KeysRow = 24;
constexpr int MarkColumn = 3, NameColumn = 6, HostColumn = 19;
constexpr int CommentColumn = 13, CommentWidth = 44;
constexpr int PageSteps = Rows - 1;         // a page keeps one row of the old one in view
constexpr std::int64_t PrefixPause = 1000;  // ms after which typing starts afresh

constexpr char DirectoryMark = '\xFB';
constexpr std::string_view CursorMarks = "\xAF\xAF";

// The local state of one visit: the highlight and what was typed.
struct FullNames {
    int top = 0;     // rows scrolled above the first shown
    int cursor = 1;  // the highlighted catalogue row
    std::string prefix;
    std::int64_t lastTyped = 0;
    bool unmatched = false;  // nothing holds the prefix: the screen says so
};

// The visit shown, for a redraw at a new width of the terminal.
FullNames* shownView = nullptr;

// The screen takes the terminal's whole width; column 80, or the last
// column of a wider terminal, is never written.
int right() {
    return screenWidth() - 1;
}

bool sameLetter(char a, char b) {
    return dospath::upperAscii(a) == dospath::upperAscii(b);
}

bool holdsAt(std::string_view name, std::string_view typed, std::size_t at) {
    if (name.size() - at < typed.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (!sameLetter(name[at + i], typed[i])) return false;
    return true;
}

bool isWordCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z') || code >= 0x80;
}

// How a name holds what was typed: at its start, at the start of a word in
// it, anywhere in it, or not at all; the better, the smaller.
enum Match { AtStart, AtWord, Inside, Nowhere };

Match matchOf(std::string_view name, std::string_view typed) {
    if (name.size() < typed.size()) return Nowhere;
    Match best = Nowhere;
    for (std::size_t at = 0; at + typed.size() <= name.size(); ++at) {
        if (!holdsAt(name, typed, at)) continue;
        if (at == 0) return AtStart;
        best = std::min(best, isWordCharacter(name[at - 1]) ? Inside : AtWord);
    }
    return best;
}

void drawKeys() {
    put(4, KeysRow, "Type a name", LightRed);
    put(15, KeysRow, ": jump", White);
    put(23, KeysRow, "Up Down PgUp PgDn Home End", LightRed);
    put(49, KeysRow, ": move", White);
    put(57, KeysRow, "Enter", LightRed);
    put(62, KeysRow, ": pick", White);
    put(70, KeysRow, "Esc", LightRed);
    put(73, KeysRow, ": back", White);
}

void drawScreenFrame() {
    const int width = right() - Left + 1;
    setBackground(Black);
    clearScreen();
    drawFrame(Left, 1, right(), 25, SingleFrame, White);
    put(Left + 3, 1, "Full names:", Yellow);
    putInRow(Left, 4, frameRow(TeeRight, Horizontal, TeeLeft, width), White);
    putInRow(Left, 22, frameRow(TeeRight, Horizontal, TeeLeft, width), White);
    put(4, FolderRow, "Folder:", Yellow);
    put(4, HostRow, "Host:", Yellow);
    drawKeys();
}

// A path longer than its cell keeps its end, with « in front.
std::string tailOf(std::string text, std::size_t width) {
    if (text.size() <= width) return text;
    return "\xAE" + text.substr(text.size() - width + 1);
}

void drawFolder() {
    const auto width = static_cast<std::size_t>(right() - 12);
    const std::string_view folder = state.browseDirectory.view();
    const std::string dos(folder.empty() ? currentDirectory() : folder);
    putInRow(12, FolderRow, tailOf(dos, width), White);
    putInRow(12, HostRow, tailOf(folderHostPathCells(), width), White);
}

int rowColour(const CatalogueEntry& entry, bool highlighted) {
    if (highlighted) return Cyan;
    if (entry.kind == Directory) return Yellow;
    if (entry.kind == Drive) return LightMagenta;
    return White;
}

// A name longer than its cells keeps its start and its end: the end tells
// one side or version of a disk from the others.
void drawRow(const FullNames& view, int shown) {
    int row = FirstRow + shown;
    int index = view.top + shown + 1;
    putInRow(MarkColumn, row, std::string(static_cast<std::size_t>(right() - MarkColumn), ' '),
             White);
    if (index > state.entryCount) return;
    const CatalogueEntry& entry = state.catalogue[index];
    bool highlighted = index == view.cursor;
    int colour = rowColour(entry, highlighted);
    if (highlighted) put(MarkColumn, row, CursorMarks, Cyan);
    if (entry.kind == Directory && entry.name != "..")
        put(NameColumn - 1, row, std::string(1, DirectoryMark), colour);
    put(NameColumn, row, entry.name.view(), colour);
    const auto width = static_cast<std::size_t>(right() - HostColumn);
    putInRow(HostColumn, row, cutInTheMiddle(hostNameOfRow(index), width), colour);
}

// The first row of the highlighted image's comment, blank for the others;
// in its place, when nothing holds what was typed, the screen says so.
void drawComment(const FullNames& view) {
    const auto width = static_cast<std::size_t>(right() - 4);
    putInRow(4, CommentRow, std::string(width, ' '), White);
    if (view.unmatched) {
        const std::string said = "No name holds \"" + view.prefix + "\"; the highlight stays.";
        putInRow(4, CommentRow, cutInTheMiddle(said, width), LightRed);
        return;
    }
    put(4, CommentRow, "Comment:", Yellow);
    if (state.entryCount < 1) return;
    const CatalogueEntry& entry = state.catalogue[view.cursor];
    if (entry.kind != ImageFile) return;
    state.selectedName = entry.name;
    lookupComment();
    std::string first(state.selectedComment.first(CommentWidth));
    for (char& c : first)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    put(CommentColumn, CommentRow, first, White);
}

void drawList(const FullNames& view) {
    for (int shown = 0; shown < Rows; ++shown) drawRow(view, shown);
    drawComment(view);
}

// A new width of the terminal: the screen drawn again for it.
void drawWholeScreen() {
    drawScreenFrame();
    drawFolder();
    drawList(*shownView);
    setWideColumnsDrawer(drawWholeScreen);
}

void moveTo(FullNames& view, int index) {
    view.cursor = std::clamp(index, 1, std::max<int>(1, state.entryCount));
    if (view.cursor <= view.top) view.top = view.cursor - 1;
    if (view.cursor > view.top + Rows) view.top = view.cursor - Rows;
}

// A typed character adds to what was typed, or starts it afresh after a
// pause. The highlight goes to the first row whose host name starts with
// it; when none does, to the first where a word starts with it ("lost" in
// "Pitfall II - Lost Caverns"), else to the first that holds it at all.
void typeCharacter(FullNames& view, char c) {
    std::int64_t now = keyClockMilliseconds();
    if (now - view.lastTyped >= PrefixPause) view.prefix.clear();
    view.lastTyped = now;
    view.prefix.push_back(c);
    int found = 0;
    Match best = Nowhere;
    for (int index = 1; index <= state.entryCount && best != AtStart; ++index) {
        const Match match = matchOf(hostNameOfRow(index), view.prefix);
        if (match < best) {
            best = match;
            found = index;
        }
    }
    view.unmatched = found == 0;
    if (found != 0) moveTo(view, found);
}

bool moveByKey(FullNames& view, unsigned char scan) {
    switch (scan) {
        case ScanUp:
            moveTo(view, view.cursor - 1);
            return true;
        case ScanDown:
            moveTo(view, view.cursor + 1);
            return true;
        case ScanPgUp:
            moveTo(view, view.cursor - PageSteps);
            return true;
        case ScanPgDn:
            moveTo(view, view.cursor + PageSteps);
            return true;
        case ScanHome:
            moveTo(view, 1);
            return true;
        case ScanEnd:
            moveTo(view, state.entryCount);
            return true;
        default:
            return false;
    }
}

// While the screen is shown, a new width of the terminal draws it again.
struct ShownView {
    explicit ShownView(FullNames& view) { shownView = &view; }
    ~ShownView() {
        setWideColumnsDrawer(nullptr);
        shownView = nullptr;
    }
};

}  // namespace

void showFullNames() {
    FullNames view;
    view.lastTyped = keyClockMilliseconds() - PrefixPause;
    moveTo(view, state.listTop + state.listCursor);

    ShownView shown(view);
    drawWholeScreen();
    for (;;) {
        const KeyValue pressed = readWholeKey();
        const unsigned char key = pressed.extended ? KeyExtended : pressed.ch;
        const unsigned char scan = pressed.scan;
        if (key == KeyEscape) return;
        if (key == KeyEnter) {
            if (state.entryCount >= 1) highlightRow(view.cursor);
            return;
        }
        bool moved = key == KeyExtended ? moveByKey(view, scan) : key >= 0x20 && key != 0x7F;
        if (!moved) continue;
        view.unmatched = false;
        if (key != KeyExtended) typeCharacter(view, static_cast<char>(key));
        drawList(view);
    }
}
