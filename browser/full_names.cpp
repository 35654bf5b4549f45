// The L screen: the catalogue with every entry's full host name, to find an
// image by the name it has on the host and bring it to the file list.

#include <string>
#include <string_view>

#include "browser/browser.h"
#include "core/box.h"
#include "core/command_key.h"
#include "core/key_hint.h"
#include "core/key_table.h"
#include "core/launcher_state.h"
#include "core/list_window.h"
#include "core/shown_text.h"
#include "database/database.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"

namespace {

constexpr int Left = 2;  // the frame; its right side is right()
constexpr int FolderRow = 2, HostRow = 3;
constexpr int FirstRow = 5, Rows = 17;  // the list, rows 5 to 21
constexpr int CommentRow = 23, KeysRow = 24;
constexpr int MarkColumn = 3, NameColumn = 6, HostColumn = 19;
constexpr int CommentColumn = 13, CommentWidth = 44;

constexpr char DirectoryMark = '\xFB';
constexpr std::string_view CursorMarks = "\xAF\xAF";

constexpr FrameRule Rules[] = {{.row = 4}, {.row = 22}};
// At 80 columns it ends with a blank before the frame, as every row does.
constexpr std::string_view KeysHint =
    "~Type a name~ to jump  ~Up Down PgUp PgDn Home End~ move  ~Enter~ pick  ~Esc~ back";

// The local state of one visit: the list over the catalogue (its entry 0
// is catalogue row 1) and what was typed.
struct FullNames {
    ListWindow list;
    TypedJump jump;
};

// The visit shown, for a redraw at a new width of the terminal.
FullNames* shownView = nullptr;

// The screen takes the terminal's whole width; column 80, or the last
// column of a wider terminal, is never written.
int right() {
    return screenWidth() - 1;
}

void drawScreenFrame() {
    setBackground(Black);
    clearScreen();
    drawFramedBox({.left = Left,
                   .top = 1,
                   .right = right(),
                   .bottom = 25,
                   .title = "Full names:",
                   .rules = Rules});
    put(4, FolderRow, "Folder:", Yellow);
    put(4, HostRow, "Host:", Yellow);
    drawKeyHint(4, KeysRow, KeysHint, White);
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
    int index = view.list.top + shown + 1;
    putInRow(MarkColumn, row, std::string(static_cast<std::size_t>(right() - MarkColumn), ' '),
             White);
    if (index > state.entryCount) return;
    const CatalogueEntry& entry = state.catalogue[index];
    bool highlighted = listRowHighlighted(view.list, shown);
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
    if (view.jump.unmatched) {
        const std::string said = "No name holds \"" + view.jump.typed + "\"; the highlight stays.";
        putInRow(4, CommentRow, cutInTheMiddle(said, width), LightRed);
        return;
    }
    put(4, CommentRow, "Comment:", Yellow);
    if (state.entryCount < 1) return;
    const CatalogueEntry& entry = state.catalogue[view.list.cursor + 1];
    if (entry.kind != ImageFile) return;
    state.selectedName = entry.name;
    lookupComment();
    std::string first(state.selectedComment.first(CommentWidth));
    for (char& c : first)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    put(CommentColumn, CommentRow, first, White);
}

void drawList(FullNames& view) {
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

// ---- The keys ------------------------------------------------------------------

std::string hostNameOfEntry(int index) {
    return hostNameOfRow(index + 1);
}

bool isNameCharacter(KeyValue key) {
    return !key.extended && key.ch >= 0x20 && key.ch != 0x7F;
}

ScreenAnswer moveHighlight(FullNames& view, KeyValue key) {
    ListMove move;
    if (listMoveOfKey(key, move)) moveList(view.list, move);
    view.jump.unmatched = false;
    return RedrawScreen;
}

// The highlight goes to the first row whose host name holds what was typed
// best: at its start, else where a word starts, else anywhere.
ScreenAnswer typeName(FullNames& view, KeyValue key) {
    jumpToTyped(view.list, view.jump, static_cast<char>(key.ch), hostNameOfEntry, matchStartOrWord);
    return RedrawScreen;
}

ScreenAnswer pick(FullNames& view, KeyValue) {
    if (state.entryCount >= 1) highlightRow(view.list.cursor + 1);
    return LeaveScreen;
}

ScreenAnswer back(FullNames&, KeyValue) {
    return LeaveScreen;
}

constexpr ScreenKeyRow<FullNames> FullNamesKeys[] = {
    {.keys = "Esc",
     .matches = isKey<KeyEscape>,
     .run = back,
     .help = "back, the file list as it was"},
    {.keys = "Enter",
     .matches = isKey<KeyEnter>,
     .run = pick,
     .help = "back with the entry highlighted in the file list"},
    {.keys = "Up, Down, PgUp, PgDn, Home, End",
     .matches = isListMoveKey,
     .run = moveHighlight,
     .help = "move the highlight (PgUp, PgDn by 16 rows)"},
    {.keys = "Characters",
     .matches = isNameCharacter,
     .run = typeName,
     .help = "jump to the first name that starts with what was typed, else to a word "
             "inside a name (after a pause of a second typing starts afresh)"},
};

// While the screen is shown, a new width of the terminal draws it again.
struct ShownView {
    explicit ShownView(FullNames& view) { shownView = &view; }
    ~ShownView() {
        setWideColumnsDrawer(nullptr);
        shownView = nullptr;
    }
};

}  // namespace

ScreenKeys fullNamesKeys() {
    return screenKeysOf<ScreenKeyRow<FullNames>>("L: full names", FullNamesKeys);
}

void showFullNames() {
    FullNames view;
    view.list = {.count = state.entryCount, .rows = Rows};
    view.jump = freshTypedJump();
    highlightListEntry(view.list, entryInList(view.list, state.listTop + state.listCursor - 1));

    ShownView shown(view);
    drawWholeScreen();
    runScreenLoop<FullNames>({.keys = FullNamesKeys, .redraw = drawList}, view);
}
