// Key D: the screen of what is on the highlighted image, in the main
// screen's colours and box style, scrolling with the cursor keys.
#include <algorithm>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "core/box.h"
#include "core/command_key.h"
#include "core/key_hint.h"
#include "core/key_table.h"
#include "core/launcher_state.h"
#include "core/list_window.h"
#include "disk/disk_image.h"
#include "disk/file_source.h"
#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dos/read_only_file.h"

namespace {

// Builds the whole report as text rows before anything is drawn, then lets the keys move a window
// over them. showDiskContents joins the path, has reportFor open and read the image and wrap what
// it finds, draws the fixed frame once, and passes the report to the screen loop. From then on the
// keys change only the window's top row, and drawReport paints the rows it covers. The image is
// not read again while the screen is up.
constexpr int Left = 1, Right = 79;  // row 25 never reaches column 80
constexpr int TextColumn = 3;
constexpr int TextWidth = Right - TextColumn - 1;
// The report has rows 4 to 22, between the rules on rows 3 and 23, which makes 19 rows. Text fills
// columns 3 to 77, 75 cells.
constexpr int FirstReportRow = 4, LastReportRow = 22;
constexpr int ReportRows = LastReportRow - FirstReportRow + 1;
constexpr int EntryColumns = 3;

// A line too long for the window goes on at its last blank that fits; a
// word longer than the window, such as a path, is cut where the row ends.
void wrapInto(std::vector<std::string>& lines, std::string_view text) {
    while (text.size() > static_cast<std::size_t>(TextWidth)) {
        // The search includes index 75, so a blank just past a full row of 75 characters still
        // counts; that blank is dropped, not carried to the next row. With no blank, 80 characters
        // become rows of 75 and 5.
        std::size_t cut = text.rfind(' ', TextWidth);
        std::size_t next = cut + 1;
        if (cut == std::string_view::npos || cut == 0) cut = next = TextWidth;
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(next);
    }
    // Runs for empty text too, so a blank report line keeps its row.
    lines.emplace_back(text);
}

std::vector<std::string> reportFor(std::string_view dosPath, std::string_view name) {
    ReadOnlyFile file;
    const int code = file.open(dosPath);
    std::vector<std::string> lines;
    // Added before the error check, so a failed open still shows which host file was tried.
    wrapInto(lines, "Host file: " + cp437CellsOfUtf8(file.hostPath()));
    if (code != 0) {
        if (code == ErrFileNotFound || code == ErrPathNotFound)
            lines.push_back("The image cannot be opened: it is not there");
        else if (code == ErrAccessDenied)
            lines.push_back("The image cannot be opened: access denied");
        else
            lines.push_back("The image cannot be opened: DOS error " + std::to_string(code));
        return lines;
    }
    FileSource source(file);
    // The last four characters, dot included: GAME.DSK gives .DSK. A shorter name gives an empty
    // extension.
    const std::string_view extension = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    DiskFacts facts = readDiskFacts(source, extension);
    // Needs facts.layout, so it must run before facts is moved from below.
    DiskDirectory directory = readDiskDirectory(source, facts.layout);
    for (const std::string& line :
         diskReportLines(std::move(facts), std::move(directory), EntryColumns))
        wrapInto(lines, line);
    return lines;
}

constexpr FrameRule Rules[] = {{.row = 3}, {.row = 23}};
constexpr std::string_view KeysHint =
    "~Up Down PgUp PgDn Home End~: scroll  ~Esc~: back  ~*~: locked  ~-~: deleted";

// The report and the window over it.
struct DiskReport {
    // Already wrapped: one string is one screen row, so window.top indexes this vector directly,
    // from 0.
    std::vector<std::string> lines;
    ListWindow window;
};

constexpr FramedBox Frame{.left = Left,
                          .top = 1,
                          .right = Right,
                          .bottom = 25,
                          .title = "Disk Contents:",
                          .rules = Rules};

void drawScreenFrame(std::string_view dosPath) {
    setBackground(Black);
    clearScreen();
    drawFramedBox(Frame);
    // A path too long for the row keeps its end, where the image's name is.
    const std::string shown =
        dosPath.size() <= TextWidth
            ? std::string(dosPath)
            : "..." + std::string(dosPath.substr(dosPath.size() - (TextWidth - 3)));
    put(TextColumn, 2, shown, White);
    drawKeyHint(TextColumn, 24, KeysHint, Yellow);
}

// Where the window stands in a report longer than it, on the rule below.
void drawPosition(const DiskReport& report) {
    const std::size_t count = report.lines.size();
    if (count <= static_cast<std::size_t>(ReportRows)) return;
    // The rule is redrawn first because the label changes length and is set from the right; a
    // shorter one would leave the start of the longer one beside it.
    drawFrameRule(Frame, Rules[1]);
    const auto top = static_cast<std::size_t>(report.window.top);
    // With 40 lines and top at 21, this gives 40 and the label reads 22-40 of 40.
    const std::size_t last = std::min(count, top + ReportRows);
    const std::string text = " Lines " + std::to_string(top + 1) + "-" + std::to_string(last) +
                             " of " + std::to_string(count) + " ";
    put(Right - 2 - static_cast<int>(text.size()), 23, text, Yellow);
}

void drawReport(DiskReport& report) {
    drawPosition(report);
    setBackground(Black);
    for (int row = 0; row < ReportRows; ++row) {
        setTextColour(White);
        // Blanks columns 2 to 78, so a shorter line, or none past the report's end, leaves nothing
        // of the row shown before.
        putBlanks(TextColumn - 1, FirstReportRow + row, TextWidth + 2);
        const auto at = static_cast<std::size_t>(report.window.top + row);
        if (at < report.lines.size()) {
            const bool title = !report.lines[at].empty() && report.lines[at][0] == '\\';
            put(TextColumn, FirstReportRow + row, report.lines[at], title ? Yellow : White);
        }
    }
}

// ---- The keys ------------------------------------------------------------------

// The report is drawn again only when its window moved.
ScreenAnswer scroll(DiskReport& report, KeyValue key) {
    const int top = report.window.top;
    ListMove move;
    // move is set only when the key is a list move, so it is read only then.
    if (listMoveOfKey(key, move)) moveList(report.window, move);
    return report.window.top != top ? RedrawScreen : KeepScreen;
}

ScreenAnswer back(DiskReport&, KeyValue) {
    return LeaveScreen;
}

// Serves both the screen loop and the key list from diskScreenKeys. The 18 in the help text is
// ReportRows less one, written by hand, so it must be changed along with the row constants.
constexpr ScreenKeyRow<DiskReport> DiskScreenKeys[] = {
    {.keys = "Up, Down, PgUp, PgDn, Home, End",
     .matches = isListMoveKey,
     .run = scroll,
     .help = "scroll the report (PgUp, PgDn by 18 lines)"},
    {.keys = "Esc", .matches = isKey<KeyEscape>, .run = back, .help = "back to the main screen"},
};

}  // namespace

ScreenKeys diskScreenKeys() {
    return screenKeysOf<ScreenKeyRow<DiskReport>>("D: what is on a disk", DiskScreenKeys);
}

void showDiskContents() {
    const std::string name(highlightedEntry().name.view());
    // The browse directory is empty or ends in a backslash, so the name can be appended as it is.
    const std::string dosPath = expandPath(std::string(state.browseDirectory.view()) + name);
    DiskReport report{reportFor(dosPath, name), {}};
    // Set after the report is built, because count comes from the wrapped lines, which do not
    // change afterwards.
    report.window = {
        .count = static_cast<int>(report.lines.size()), .rows = ReportRows, .highlight = false};
    // Clears the screen, so it has to come before the first drawReport.
    drawScreenFrame(dosPath);
    drawReport(report);
    runScreenLoop<DiskReport>({.keys = DiskScreenKeys, .redraw = drawReport}, report);
}
