#include <string>
#include <string_view>

#include "browser/browser.h"
#include "core/box.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "core/list_window.h"
#include "core/shown_text.h"
#include "database/database.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

constexpr int VisibleRows = 15;
constexpr int FirstListRow = 5;  // visible row r (from 1) stands on screen row r + 4

constexpr int ListColumn = 4;
constexpr int ListWidth = 16;  // columns 4 to 19
constexpr int NameColumn = 6;
constexpr int ExtensionColumn = 14;

constexpr int FileNameColumn = 36, FileNameRow = 6, FileNameWidth = 12;
// The size cell is 6 wide, but a size may run on up to the box's border at
// column 72 (2097151k, 2047Mb): all of that is blanked.
constexpr int SizeColumn = 64, SizeRow = 6, SizeRoom = 8;
constexpr int CommentColumn = 26, FirstCommentRow = 9, CommentWidth = 44, CommentLines = 3;
constexpr int HostNameColumn = 23, HostNameRow = 19, HostNameWidth = 50;  // as the inner boxes

constexpr char DirectoryMark = '\xFB';                // the square-root sign
constexpr std::string_view CursorMarks = "\xAF\xAF";  // » »
constexpr std::int32_t BytesPerKilobyte = 1024;
constexpr std::int32_t BytesPerMegabyte = 1048576;

int rowColour(const CatalogueEntry& entry, bool highlighted) {
    if (highlighted) return Cyan;
    if (entry.kind == Directory) return Yellow;
    if (entry.kind == Drive) return LightMagenta;
    return White;
}

// Every row is blanked over the whole list width, images included, so that
// the tail of a long directory name never stays beside an image that
// scrolls into its row.
void drawRow(const ListWindow& list, int shown) {
    const CatalogueEntry& entry = state.catalogue[list.top + shown + 1];
    const int y = FirstListRow + shown;
    const bool highlighted = listRowHighlighted(list, shown);
    setTextColour(rowColour(entry, highlighted));
    putBlanks(ListColumn, y, ListWidth);
    gotoXY(NameColumn, y);
    if (entry.kind == ImageFile) {
        std::string_view name = entry.name.view();
        std::size_t base = name.size() > 4 ? name.size() - 4 : 0;
        writeText(name.substr(0, base));
        gotoXY(ExtensionColumn, y);
        writeText(name.substr(base));
    } else {
        if (entry.kind == Directory && entry.name != "..") writeChar(DirectoryMark);
        writeText(entry.name.view());
    }
    if (highlighted) put(ListColumn, y, CursorMarks, Cyan);
}

void clearPanel() {
    setTextColour(White);
    putBlanks(FileNameColumn, FileNameRow, FileNameWidth);
    putBlanks(SizeColumn, SizeRow, SizeRoom);
    for (int line = 0; line < CommentLines; ++line)
        putBlanks(CommentColumn, FirstCommentRow + line, CommentWidth);
}

void drawComment() {
    std::string_view comment = state.selectedComment.first(CommentWidth * CommentLines);
    setTextColour(White);
    for (int line = 0; line < CommentLines; ++line) {
        std::size_t from = static_cast<std::size_t>(line * CommentWidth);
        if (from >= comment.size()) break;
        gotoXY(CommentColumn, FirstCommentRow + line);
        writeShown(comment.substr(from, CommentWidth));
    }
}

void drawImagePanel(const CatalogueEntry& image) {
    put(FileNameColumn, FileNameRow, image.name.view(), White);
    if (image.name.last(4) == ".PRO") {
        put(SizeColumn, SizeRow, "PROSYS", LightRed);
    } else {
        setTextColour(White);
        gotoXY(SizeColumn, SizeRow);
        writeNumber(image.size / BytesPerKilobyte);
        writeChar('k');
    }
    state.selectedName = image.name;
    lookupComment();
    drawComment();
}

void drawDrivePanel(const CatalogueEntry& drive) {
    int number = drive.name.byte(0) - 64;
    std::int32_t size = diskSize(number);
    std::int32_t free = diskFree(number);
    drawDriveSizeCell(size, free);
}

// The file list's window over the catalogue, whose rows count from 1: the
// highlighted entry is row listTop + listCursor.
ListWindow fileListWindow() {
    return {.count = state.entryCount,
            .rows = VisibleRows,
            .top = state.listTop,
            .cursor = state.listTop + state.listCursor - 1};
}

void keepFileListWindow(const ListWindow& list) {
    state.listTop = list.top;
    state.listCursor = list.cursor - list.top + 1;
}

// Up one level: everything up to the backslash before the last one, or the
// empty text (the current directory) when there is none.
std::string parentDirectory() {
    std::string_view directory = state.browseDirectory.view();
    std::size_t kept = 0;
    for (std::size_t i = directory.size() >= 2 ? directory.size() - 1 : 0; i-- > 0;) {
        if (directory[i] == '\\') {
            kept = i + 1;
            break;
        }
    }
    return std::string(directory.substr(0, kept));
}

// The folder's path, keeping its end, in at most `room` characters.
std::string pathIn(std::string_view directory, std::size_t room) {
    std::string path(directory.empty() ? std::string_view(".") : directory);
    if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
    return path;
}

void drawFolderNotice(std::string_view directory, std::string_view reason) {
    const std::string_view before = "Cannot open ", after = ". Press a key.";
    const std::size_t room = NoticeRoom - before.size() - after.size() - reason.size() - 3;
    drawNoticeBox(std::string(before) + pathIn(directory, room) + " (" + std::string(reason) + ")" +
                  std::string(after));
}

}  // namespace

// A folder that cannot be listed is not entered: the browse directory, the
// list and its highlight stay, and a notice says why until a key is
// pressed. So the same Enter never goes on to a drive row of an empty list.
bool folderOpens(std::string_view directory) {
    std::string_view reason;
    if (directory.size() > decltype(state.browseDirectory)::capacity) {
        reason = "the path is too long";
    } else if (int error = directoryStatus(directory); error == ErrAccessDenied) {
        reason = "access denied";
    } else if (error != 0) {
        reason = "not found";
    }
    if (reason.empty()) return true;
    drawFolderNotice(directory, reason);
    readWholeKey();
    return false;
}

// An alias says little: the name it stands for takes the row of the SHIFT
// and ALT keys while its entry is highlighted, cut in the middle where it
// is longer than the inner boxes are wide.
void drawHostNameRow() {
    const int index = state.listTop + state.listCursor;
    if (catalogueIsEmpty() || !rowHasAlias(index)) {
        drawUnmountHint();
        return;
    }
    setTextColour(White);
    putBlanks(HostNameColumn - 2, HostNameRow, HostNameWidth + 4);
    put(HostNameColumn, HostNameRow,
        cutInTheMiddle(hostNameOfRow(index), static_cast<std::size_t>(HostNameWidth)), Cyan);
    setTextColour(White);
}

// A box like the Save Changes one, over the middle of the main screen.
void drawNoticeBox(std::string_view text) {
    constexpr int NoticeColumn = 3, NoticeRow = 12, NoticeWidth = 73;  // the main frame's columns
    const int width = static_cast<int>(text.size()) + 4;
    const int column = NoticeColumn + (NoticeWidth - width) / 2;
    setBackground(Black);
    drawFramedBox({.left = column,
                   .top = NoticeRow,
                   .right = column + width - 1,
                   .bottom = NoticeRow + 2,
                   .style = DoubleFrame});
    put(column + 1, NoticeRow + 1, " ", White);
    put(column + 2, NoticeRow + 1, text, Yellow);
    put(column + width - 2, NoticeRow + 1, " ", White);
}

void drawListingNotice(std::string_view directory, std::size_t entriesRead) {
    std::string count = std::to_string(entriesRead);
    for (std::size_t at = count.size(); at > 3; at -= 3) count.insert(at - 3, ",");
    const std::string after = ": " + count + " entries read so far...";
    const std::string_view before = "Listing ";
    drawNoticeBox(std::string(before) +
                  pathIn(directory, NoticeRoom - before.size() - after.size()) + after);
}

// An empty catalogue's rows stay empty and its panel blank.
void drawFileList() {
    const ListWindow list = fileListWindow();
    for (int shown = 0; shown < list.rows && list.top + shown < list.count; ++shown)
        drawRow(list, shown);
    drawWideListNames();
    clearPanel();
    drawHostNameRow();
    if (catalogueIsEmpty()) return;
    const CatalogueEntry& highlighted = highlightedEntry();
    if (highlighted.kind == ImageFile) drawImagePanel(highlighted);
    if (highlighted.kind == Drive) drawDrivePanel(highlighted);
}

// The total capacity is shown, not the free space; a drive without free
// space is a CD-ROM with its disc in.
void drawDriveSizeCell(std::int32_t diskBytes, std::int32_t freeBytes) {
    setTextColour(LightMagenta);
    gotoXY(SizeColumn, SizeRow);
    if (freeBytes == -1) {
        writeText("NO CD");
    } else if (freeBytes == 0) {
        writeText("CD-ROM");
    } else {
        writeNumber(diskBytes / BytesPerMegabyte);
        writeText("Mb");
    }
}

void highlightRow(int index) {
    ListWindow list = fileListWindow();
    highlightListEntry(list, index - 1);
    keepFileListWindow(list);
}

void moveListCursor(ListMove move) {
    ListWindow list = fileListWindow();
    moveList(list, move);
    keepFileListWindow(list);
}

void moveCursorUp() {
    moveListCursor(ListUp);
    drawFileList();
}

void moveCursorPageUp() {
    moveListCursor(ListPageUp);
    drawFileList();
}

void moveCursorDown() {
    moveListCursor(ListDown);
    drawFileList();
}

void moveCursorPageDown() {
    moveListCursor(ListPageDown);
    drawFileList();
}

void moveCursorHome() {
    moveListCursor(ListHome);
    drawFileList();
}

void moveCursorEnd() {
    moveListCursor(ListEnd);
    drawFileList();
}

bool openHighlightedFolder() {
    const CatalogueEntry& entry = highlightedEntry();
    std::string directory;
    if (entry.name == "..") {
        directory = parentDirectory();
    } else {
        directory.assign(state.browseDirectory.view()).append(entry.name.view()).append("\\");
    }
    if (!folderOpens(directory)) return false;
    state.browseDirectory = directory;
    buildCatalogue();
    return true;
}

void openHighlightedDrive() {
    const CatalogueEntry& entry = highlightedEntry();
    Text<255> root = entry.name;
    root.append('\\');
    state.browseDrive = entry.name;
    state.browseDirectory = root;
    buildCatalogue();
}

void enterDirectory() {
    openHighlightedFolder();
    fullRedraw();
}

void enterDrive() {
    openHighlightedDrive();
    fullRedraw();
}
