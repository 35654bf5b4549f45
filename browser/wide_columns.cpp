// The main screen on a terminal wider than 80 columns: right of the 80x25
// screen, which stays where and as it is, the folder's host path, the host
// names of the listed entries row by row beside the file list, and the
// host names of the eight drives.
#include <algorithm>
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
constexpr int LabelWidth = 4;  // "D1: "
constexpr int DriveGap = 2;    // between the left side's names and the right's D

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

// One drive's row: its key digit, then its name in `room` cells, keeping
// more of the end, which tells one disk or side from another.
void drawDriveName(int slot, int column, int y, const std::string& name, int room) {
    put(column, y, "D", White);
    put(column + 1, y, std::string(1, static_cast<char>('0' + slot)), LightRed);
    put(column + 2, y, ":", White);
    put(column + LabelWidth, y, cutKeepingTheEnd(name, static_cast<std::size_t>(room)), White);
}

// The widest of four drives' cells, "Dn: " and the name.
int neededCells(const std::string names[], int first) {
    std::size_t longest = 0;
    for (int slot = first; slot < first + DriveRows; ++slot)
        longest = std::max(longest, names[slot].size());
    return LabelWidth + static_cast<int>(longest);
}

// D1: to D4: on the left, D5: to D8: on the right, as in the Drives box,
// each side half of the row; a side whose names are shorter than its half
// leaves the rest to the other, so that a long name is cut only where the
// row is too short for both sides.
void drawDriveRows() {
    const int first = Left + 2, end = right() - 1;  // a blank on either side
    const int span = end - first;
    std::string names[1 + 2 * DriveRows];
    for (int slot = 1; slot <= 2 * DriveRows; ++slot) names[slot] = slotHostName(slot);
    const int leftNeeds = neededCells(names, 1) + DriveGap;
    const int rightNeeds = neededCells(names, 1 + DriveRows);
    const int half = (width() - 2) / 2;
    int split = half;  // where the right side starts, from `first`
    if (leftNeeds > half && rightNeeds < span - half)
        split = std::min(leftNeeds, span - rightNeeds);
    else if (rightNeeds > span - half && leftNeeds < half)
        split = std::max(leftNeeds, span - rightNeeds);
    for (int row = 0; row < DriveRows; ++row) {
        const int y = FirstDriveRow + row;
        setTextColour(White);
        putBlanks(first, y, span);
        drawDriveName(1 + row, first, y, names[1 + row], split - DriveGap - LabelWidth);
        drawDriveName(1 + DriveRows + row, first + split, y, names[1 + DriveRows + row],
                      span - split - LabelWidth);
    }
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
    drawDriveRows();
    setTextColour(White);
}
