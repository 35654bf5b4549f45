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
#include "database/database.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dospath/upper_case.h"
#include "platform/keyboard.h"

namespace {

constexpr int Left = 2, Right = 79;  // the frame; column 80 is never written
constexpr int FolderRow = 2, HostRow = 3;
constexpr int FirstRow = 5, Rows = 17;  // the list, rows 5 to 21
constexpr int CommentRow = 23, KeysRow = 24;
constexpr int MarkColumn = 3, NameColumn = 6, HostColumn = 19;
constexpr int HostWidth = Right - HostColumn;  // up to column 78
constexpr int CommentWidth = 44;
constexpr int PageSteps = Rows - 1;         // a page keeps one row of the old one in view
constexpr std::int64_t PrefixPause = 1000;  // ms after which typing starts afresh

constexpr char DirectoryMark = '\xFB';
constexpr char More = '\xAF';  // a name cut at the end of its cell
constexpr std::string_view CursorMarks = "\xAF\xAF";

// The local state of one visit: the folder, the highlight and the prefix.
struct FullNames {
    std::string_view folder;  // the catalogue's, with its backslash
    int top = 0;              // rows scrolled above the first shown
    int cursor = 1;           // the highlighted catalogue row
    std::string prefix;
    std::int64_t lastTyped = 0;
};

// The host name behind a row, in cells. It is taken from the listing the
// catalogue was read from when the row is drawn or searched, never worked
// out for every row beforehand: the screen opens at once in a folder of any
// size and names the entries the file list shows. Only a row that listing
// does not hold is found through the DOS world.
std::string hostNameOf(const FullNames& view, int index) {
    const CatalogueEntry& entry = state.catalogue[index];
    if (entry.kind == Drive)
        return cp437CellsOfUtf8(hostPathOf(std::string(entry.name.view()) + "\\"));
    if (entry.name == "..") return "..";
    if (const SearchState* search = state.catalogue.search()) {
        const std::string_view host = listedHostName(*search, entry.name.view());
        if (!host.empty()) return cp437CellsOfUtf8(host);
    }
    std::string host = hostPathOf(std::string(view.folder).append(entry.name.view()));
    return cp437CellsOfUtf8(host.substr(host.rfind('/') + 1));
}

bool startsWith(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (dospath::upperAscii(name[i]) != dospath::upperAscii(prefix[i])) return false;
    return true;
}

void drawScreenFrame() {
    const int width = Right - Left + 1;
    setBackground(Black);
    clearScreen();
    drawFrame(Left, 1, Right, 25, SingleFrame, White);
    put(Left + 3, 1, "Full names:", Yellow);
    put(Left, 4, frameRow(TeeRight, Horizontal, TeeLeft, width), White);
    put(Left, 22, frameRow(TeeRight, Horizontal, TeeLeft, width), White);
    put(4, FolderRow, "Folder:", Yellow);
    put(4, HostRow, "Host:", Yellow);
    put(4, CommentRow, "Comment:", Yellow);
    put(4, KeysRow, "Type a name", LightRed);
    put(15, KeysRow, ": jump", White);
    put(23, KeysRow, "Up Down PgUp PgDn Home End", LightRed);
    put(49, KeysRow, ": move", White);
    put(57, KeysRow, "Enter", LightRed);
    put(62, KeysRow, ": pick", White);
    put(70, KeysRow, "Esc", LightRed);
    put(73, KeysRow, ": back", White);
}

// A path longer than its cell keeps its end, with « in front.
std::string tailOf(std::string text, std::size_t width) {
    if (text.size() <= width) return text;
    return "\xAE" + text.substr(text.size() - width + 1);
}

// The folder's host path where the catalogue's search found it, as its
// rows' names are.
std::string folderHostPath(std::string_view folder) {
    const SearchState* search = state.catalogue.search();
    if (search && !folder.empty()) return std::string(searchedHostDirectory(*search));
    return hostPathOf(folder.empty() ? currentDirectory() : folder);
}

void drawFolder(std::string_view folder) {
    constexpr std::size_t Width = Right - 12;
    std::string dos(folder.empty() ? currentDirectory() : folder);
    put(12, FolderRow, tailOf(dos, Width), White);
    put(12, HostRow, tailOf(cp437CellsOfUtf8(folderHostPath(folder)), Width), White);
}

int rowColour(const CatalogueEntry& entry, bool highlighted) {
    if (highlighted) return Cyan;
    if (entry.kind == Directory) return Yellow;
    if (entry.kind == Drive) return LightMagenta;
    return White;
}

void drawRow(const FullNames& view, int shown) {
    int row = FirstRow + shown;
    int index = view.top + shown + 1;
    setTextColour(White);
    putBlanks(MarkColumn, row, Right - MarkColumn);
    if (index > state.entryCount) return;
    const CatalogueEntry& entry = state.catalogue[index];
    bool highlighted = index == view.cursor;
    int colour = rowColour(entry, highlighted);
    if (highlighted) put(MarkColumn, row, CursorMarks, Cyan);
    if (entry.kind == Directory && entry.name != "..")
        put(NameColumn - 1, row, std::string(1, DirectoryMark), colour);
    put(NameColumn, row, entry.name.view(), colour);
    const std::string name = hostNameOf(view, index);
    if (static_cast<int>(name.size()) <= HostWidth)
        put(HostColumn, row, name, colour);
    else
        put(HostColumn, row, name.substr(0, HostWidth - 1) + More, colour);
}

// The first row of the highlighted image's comment; blank for the others.
void drawComment(const FullNames& view) {
    setTextColour(White);
    putBlanks(13, CommentRow, CommentWidth);
    if (state.entryCount < 1) return;
    const CatalogueEntry& entry = state.catalogue[view.cursor];
    if (entry.kind != ImageFile) return;
    state.selectedName = entry.name;
    lookupComment();
    std::string first(state.selectedComment.first(CommentWidth));
    for (char& c : first)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    put(13, CommentRow, first, White);
}

void drawList(const FullNames& view) {
    for (int shown = 0; shown < Rows; ++shown) drawRow(view, shown);
    drawComment(view);
}

void moveTo(FullNames& view, int index) {
    view.cursor = std::clamp(index, 1, std::max<int>(1, state.entryCount));
    if (view.cursor <= view.top) view.top = view.cursor - 1;
    if (view.cursor > view.top + Rows) view.top = view.cursor - Rows;
}

// A typed character adds to the prefix, or starts a new one after a pause;
// the highlight goes to the first row whose host name starts with it.
void typeCharacter(FullNames& view, char c) {
    std::int64_t now = keyClockMilliseconds();
    if (now - view.lastTyped >= PrefixPause) view.prefix.clear();
    view.lastTyped = now;
    view.prefix.push_back(c);
    for (int index = 1; index <= state.entryCount; ++index)
        if (startsWith(hostNameOf(view, index), view.prefix)) {
            moveTo(view, index);
            return;
        }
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

}  // namespace

void showFullNames() {
    FullNames view;
    view.folder = state.browseDirectory.view();
    view.lastTyped = keyClockMilliseconds() - PrefixPause;
    moveTo(view, state.listTop + state.listCursor);

    drawScreenFrame();
    drawFolder(view.folder);
    drawList(view);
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
        if (key != KeyExtended) typeCharacter(view, static_cast<char>(key));
        drawList(view);
    }
}
