// The main screen on a terminal wider than 80 columns: right of the 80x25
// screen, which stays where and as it is, the folder's host path, the host
// names of the listed entries row by row beside the file list, and the
// host names of the eight drives.
#include <string>

#include "browser/browser.h"
#include "core/box.h"
#include "core/host_name.h"
#include "core/launcher_state.h"
#include "core/shown_text.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

constexpr int MinimumWidth = 120;  // fewer would show too little of a drive's name
constexpr int Left = ScreenColumns + 1;
constexpr int PathRow = 2;
constexpr int NamesTop = 4, FirstNameRow = 5, NameRows = 15;  // beside the list's rows
constexpr int DrivesTop = 20, FirstDriveRow = 21, DriveRows = 4;
constexpr int Bottom = 25;
constexpr int MarkColumn = Left + 1, NameColumn = Left + 3;

constexpr char DirectoryMark = '\xFB';
constexpr std::string_view CursorMarks = "\xAF\xAF";

bool wideColumnsShown() {
    return screenWidth() >= MinimumWidth;
}

// The frame keeps the last column free, as the 80x25 screen keeps column 80.
int right() {
    return screenWidth() - 1;
}

int width() {
    return right() - Left + 1;
}

constexpr FrameRule DrivesRule[] = {{.row = DrivesTop, .title = "Drives:"}};

void drawFrames() {
    setBackground(Black);
    drawFramedBox({.left = Left, .top = 1, .right = right(), .bottom = 3, .style = DoubleFrame});
    setBackground(Blue);
    putBlanks(Left + 1, PathRow, width() - 2);
    setBackground(Black);
    drawFramedBox({.left = Left,
                   .top = NamesTop,
                   .right = right(),
                   .bottom = Bottom,
                   .title = "Full names:",
                   .rules = DrivesRule});
}

void drawFolderPath() {
    const int room = width() - 4;
    setBackground(Blue);
    put(Left + 2, PathRow, cutInTheMiddle(folderHostPathCells(), static_cast<std::size_t>(room)),
        White);
    setBackground(Black);
}

int rowColour(const CatalogueEntry& entry, bool highlighted) {
    if (highlighted) return Cyan;
    if (entry.kind == Directory) return Yellow;
    if (entry.kind == Drive) return LightMagenta;
    return White;
}

void drawNameRow(int r) {
    const int y = FirstNameRow + r - 1;
    setTextColour(White);
    putBlanks(MarkColumn, y, right() - MarkColumn);
    const int index = state.listTop + r;
    if (index > state.entryCount) return;
    const CatalogueEntry& entry = state.catalogue[index];
    const bool highlighted = r == state.listCursor;
    const int colour = rowColour(entry, highlighted);
    int column = NameColumn;
    if (entry.kind == Directory && entry.name != "..")
        put(column++, y, std::string(1, DirectoryMark), colour);
    const auto room = static_cast<std::size_t>(right() - column);
    put(column, y, cutInTheMiddle(hostNameOfRow(index), room), colour);
    if (highlighted) put(MarkColumn, y, CursorMarks, Cyan);
}

// D1: to D4: on the left, D5: to D8: on the right, as in the Drives box.
void drawDriveName(int slot) {
    const int half = (width() - 2) / 2;
    const int column = slot <= DriveRows ? Left + 2 : Left + 2 + half;
    const int y = FirstDriveRow + (slot - 1) % DriveRows;
    const int end = slot <= DriveRows ? Left + half : right() - 1;
    setTextColour(White);
    putBlanks(column, y, end - column);
    put(column, y, "D", White);
    put(column + 1, y, std::string(1, static_cast<char>('0' + slot)), LightRed);
    put(column + 2, y, ":", White);
    const auto room = static_cast<std::size_t>(end - column - 4);
    put(column + 4, y, cutInTheMiddle(slotHostName(slot), room), White);
}

// What a resize draws again: the whole of it.
void drawWholeWideColumns() {
    drawWideFrame();
    drawWideListNames();
    drawWideDriveNames();
}

}  // namespace

void drawWideFrame() {
    clearWideColumns();
    setWideColumnsDrawer(drawWholeWideColumns);
    if (!wideColumnsShown()) return;
    drawFrames();
    drawFolderPath();
    setTextColour(White);
}

void drawWideListNames() {
    if (!wideColumnsShown()) return;
    for (int r = 1; r <= NameRows; ++r) drawNameRow(r);
    setTextColour(White);
}

void drawWideDriveNames() {
    if (!wideColumnsShown()) return;
    for (int slot = 1; slot <= 8; ++slot) drawDriveName(slot);
    setTextColour(White);
}
