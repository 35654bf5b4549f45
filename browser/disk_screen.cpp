// Key D: the screen of what is on the highlighted image, in the main
// screen's colours and box style, scrolling with the cursor keys.
#include <algorithm>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "core/box.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "disk/disk_image.h"
#include "disk/file_source.h"
#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dos/read_only_file.h"

namespace {

constexpr int Left = 1, Right = 79;  // row 25 never reaches column 80
constexpr int TextColumn = 3;
constexpr int TextWidth = Right - TextColumn - 1;
constexpr int FirstReportRow = 4, LastReportRow = 22;
constexpr int ReportRows = LastReportRow - FirstReportRow + 1;
constexpr int EntryColumns = 3;

// A line too long for the window goes on at its last blank that fits; a
// word longer than the window, such as a path, is cut where the row ends.
void wrapInto(std::vector<std::string>& lines, std::string_view text) {
    while (text.size() > static_cast<std::size_t>(TextWidth)) {
        std::size_t cut = text.rfind(' ', TextWidth);
        std::size_t next = cut + 1;
        if (cut == std::string_view::npos || cut == 0) cut = next = TextWidth;
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(next);
    }
    lines.emplace_back(text);
}

std::vector<std::string> reportFor(std::string_view dosPath, std::string_view name) {
    ReadOnlyFile file;
    const int code = file.open(dosPath);
    std::vector<std::string> lines;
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
    const std::string_view extension = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    DiskFacts facts = readDiskFacts(source, extension);
    DiskDirectory directory = readDiskDirectory(source, facts.layout);
    for (const std::string& line :
         diskReportLines(std::move(facts), std::move(directory), EntryColumns))
        wrapInto(lines, line);
    return lines;
}

// A rule across the frame, joined to its sides.
void rule(int row) {
    put(Left, row, frameRow(TeeRight, Horizontal, TeeLeft, Right - Left + 1), White);
}

void drawScreenFrame(std::string_view dosPath) {
    setBackground(Black);
    clearScreen();
    drawFrame(Left, 1, Right, 25, SingleFrame, White);
    put(4, 1, "Disk Contents:", Yellow);
    rule(3);
    rule(23);
    // A path too long for the row keeps its end, where the image's name is.
    const std::string shown =
        dosPath.size() <= TextWidth
            ? std::string(dosPath)
            : "..." + std::string(dosPath.substr(dosPath.size() - (TextWidth - 3)));
    put(TextColumn, 2, shown, White);
    put(TextColumn, 24, "Up Down PgUp PgDn Home End", LightRed);
    put(29, 24, ": scroll", Yellow);
    put(39, 24, "Esc", LightRed);
    put(42, 24, ": back", Yellow);
    put(50, 24, "*", LightRed);
    put(51, 24, ": locked", Yellow);
    put(61, 24, "-", LightRed);
    put(62, 24, ": deleted", Yellow);
}

// Where the window stands in a report longer than it, on the rule below.
void drawPosition(std::size_t top, std::size_t count) {
    if (count <= static_cast<std::size_t>(ReportRows)) return;
    rule(23);
    const std::size_t last = std::min(count, top + ReportRows);
    const std::string text = " Lines " + std::to_string(top + 1) + "-" + std::to_string(last) +
                             " of " + std::to_string(count) + " ";
    put(Right - 2 - static_cast<int>(text.size()), 23, text, Yellow);
}

void drawReport(const std::vector<std::string>& lines, std::size_t top) {
    drawPosition(top, lines.size());
    setBackground(Black);
    for (int row = 0; row < ReportRows; ++row) {
        setTextColour(White);
        putBlanks(TextColumn - 1, FirstReportRow + row, TextWidth + 2);
        const std::size_t at = top + static_cast<std::size_t>(row);
        if (at < lines.size()) {
            const bool title = !lines[at].empty() && lines[at][0] == '\\';
            put(TextColumn, FirstReportRow + row, lines[at], title ? Yellow : White);
        }
    }
}

// The new first line after a cursor key, kept inside the report.
std::size_t scrolled(std::size_t top, std::size_t count, unsigned char scan) {
    const long last = std::max<long>(0, static_cast<long>(count) - ReportRows);
    long next = static_cast<long>(top);
    if (scan == ScanUp) next -= 1;
    if (scan == ScanDown) next += 1;
    if (scan == ScanPgUp) next -= ReportRows - 1;
    if (scan == ScanPgDn) next += ReportRows - 1;
    if (scan == ScanHome) next = 0;
    if (scan == ScanEnd) next = last;
    return static_cast<std::size_t>(std::clamp<long>(next, 0, last));
}

}  // namespace

void showDiskContents() {
    const std::string name(highlightedEntry().name.view());
    const std::string dosPath = expandPath(std::string(state.browseDirectory.view()) + name);
    const std::vector<std::string> lines = reportFor(dosPath, name);
    drawScreenFrame(dosPath);
    std::size_t top = 0;
    drawReport(lines, top);
    while (true) {
        const KeyValue key = readWholeKey();
        if (key.is(KeyEscape)) return;
        if (!key.extended) continue;
        const std::size_t next = scrolled(top, lines.size(), key.scan);
        if (next != top) drawReport(lines, top = next);
    }
}
