// Key D on the main screen: the screen of what is on the highlighted image,
// its scrolling, and the way back.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/command_key.h"
#include "disk/disk_image.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/fault_hook.h"
#include "shell/shell.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/atari_disk.h"

namespace {

using testdisk::Disk;
using testdisk::Dos2File;

// Built from the whole range, so the zero bytes of a disk image do not end the string.
std::string asString(const testdisk::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A DOS 2.0S disk of `count` files named F1.DAT, F2.DAT, ...
std::string dosDisk(int count) {
    // The 707 and 600 come back in the report as usable and free sectors. The free count is a
    // given figure, so it stays 600 however many files are listed.
    Disk disk = testdisk::blankDisk(128, 720);
    std::vector<Dos2File> files;
    for (int i = 1; i <= count; ++i) files.push_back({"F" + std::to_string(i), "DAT", 1, 0x42});
    testdisk::layOutDos2(disk, 2, 707, 600, files);
    return asString(testdisk::atrImage(disk));
}

// Puts the launcher into the state start-up would leave: home on C:, empty slots, one drive. The
// tests then press D through the real key dispatch and read the report back from the screen cells.
class DiskScreenTest : public BrowserTest {
  protected:
    void SetUp() override {
        BrowserTest::SetUp();
        state.homeDirectory = "C:\\";
        state.homeDrive = "C:";
        state.browseDirectory = "C:\\IMAGES\\";
        state.browseDrive = "C:";
        for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
        // Drives count from A = 1, so 3 is C:.
        state.driveExists[3] = 1;
        makeDirectory(onC("IMAGES/SUB"));
    }

    // The catalogue of C:\IMAGES\ on the main screen, `row` highlighted.
    void showMainScreen(int row) {
        // The list has to exist before a row in it is highlighted, and the highlight must be set
        // before the redraw that shows it. The number is a window row, which equals the catalogue
        // row while listTop is 0.
        buildCatalogue();
        state.listCursor = static_cast<std::int16_t>(row);
        fullRedraw();
    }

    // Text only: a change of colour alone does not make two of these snapshots differ.
    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        for (int row = 1; row <= ScreenRows; ++row) rows.push_back(screenRow(row));
        return rows;
    }

    // D and then the cursor keys given, up to the point where the screen
    // waits for one more.
    void pressD(const std::vector<unsigned char>& scans = {}) {
        // The d is read here and the scans stay queued for the disk screen.
        type("d");
        for (unsigned char scan : scans) press(scan);
        const KeyValue key = readCommandKey();
        // When the queued keys run out, the screen's next read throws KeyScriptEnded. That unwinds
        // out of the disk screen before it can return and have the main screen redrawn, so the
        // report stays in the cells for the checks.
        try {
            dispatchKey(key);
        } catch (const KeyScriptEnded&) {
        }
    }

    // The report's rows (4 to 22) without the frame, blanks trimmed.
    std::vector<std::string> reportRows() const {
        // 19 rows, index 0 to 18, each holding the 75 columns from 3 to 77.
        std::vector<std::string> rows;
        for (int row = 4; row <= 22; ++row) {
            std::string text = screenText(3, row, 75);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            rows.push_back(text);
        }
        return rows;
    }
};

TEST_F(DiskScreenTest, DShowsTheImageAndEscapeRedrawsTheMainScreenAsItWas) {
    writeFile(onC("IMAGES/GAME.ATR"), dosDisk(4));
    showMainScreen(3);  // "..", SUB, GAME.ATR
    ASSERT_EQ(std::string(highlightedEntry().name.view()), "GAME.ATR");
    // Taken before D, as the picture that Esc has to bring back.
    const std::vector<std::string> before = screen();

    pressD();
    EXPECT_CELLS(1, 1, "\xDA\xC4\xC4", White, Black);
    EXPECT_CELLS(4, 1, "Disk Contents:", Yellow, Black);
    EXPECT_CELLS(79, 1, "\xBF", White, Black);
    EXPECT_CELLS(3, 2, "C:\\IMAGES\\GAME.ATR", White, Black);
    EXPECT_CELLS(1, 25, "\xC0\xC4", White, Black);
    EXPECT_CELLS(3, 24, "Up Down PgUp PgDn Home End", LightRed, Black);
    EXPECT_CELLS(39, 24, "Esc", LightRed, Black);
    const std::vector<std::string> rows = reportRows();
    const std::string host = "Host file: " + onC("IMAGES/GAME.ATR").string();
    EXPECT_EQ(rows[0], host.substr(0, 75));
    // The host path depends on where the tests run. "Host file: " takes 11 of the 75 columns, so a
    // path of more than 64 characters goes on to a second row and moves everything after it down
    // by one.
    const std::size_t facts = host.size() > 75 ? 2 : 1;
    // 5760 paragraphs of 16 bytes make the 92160 bytes of 720 sectors of 128. Entries stand three
    // to a row, so the fourth file begins a second one.
    const std::vector<std::string> expected = {
        "ATR image: header 96 02, 5760 paragraphs (92160 bytes), sectors of 128",
        "single density (720 x 128)",
        "Header size agrees with the file size",
        "",
        "Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors",
        " F1       DAT       001   F2       DAT       001   F3       DAT       001",
        " F4       DAT       001",
        "600 free sectors",
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[facts + i], expected[i]) << "report line " << i;
    EXPECT_EQ(rows[facts + expected.size()], "") << "nothing after the report";

    // Again from the main screen, this time leaving with Esc: the main
    // loop goes on and Q ends it.
    showMainScreen(3);
    // Unlike pressD, this script gives the disk screen its own way out, so the call returns and
    // the main loop performs the redraw.
    type("d\x1Bq");
    runMainKeyLoop(readCommandKey());
    EXPECT_TRUE(console().keys.empty()) << "Esc belonged to the disk screen, Q to the main loop";
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(state.listCursor, 3);
    EXPECT_EQ(state.listTop, 0);
}

TEST_F(DiskScreenTest, CursorKeysScrollTheReportWithinItsLength) {
    // Three entries to a row make 21 full rows and one with F64 alone. With the lines around them
    // the report has at least 29 rows for a window of 19, so there is something to scroll.
    writeFile(onC("IMAGES/GAME.ATR"), dosDisk(64));  // 22 rows of entries
    // Each call opens the disk screen afresh from the main screen, so every list of scans starts
    // at the top of the report.
    const auto after = [this](std::vector<unsigned char> scans) {
        showMainScreen(3);
        pressD(scans);
        return reportRows();
    };
    const std::vector<std::string> top = after({});
    ASSERT_EQ(top[0].substr(0, 10), "Host file:");
    const std::vector<std::string> end = after({ScanEnd});
    EXPECT_EQ(end[18], "600 free sectors") << "End shows the last line on the last row";
    // Were the report short enough to fit the window, top and end would be equal and the cases
    // below would prove nothing.
    EXPECT_NE(end, top);

    const std::vector<std::string> down = after({ScanDown});
    // One line down moves 18 of the 19 rows up by one; the last row is new and has no counterpart
    // in top.
    for (std::size_t i = 0; i + 1 < top.size(); ++i) EXPECT_EQ(down[i], top[i + 1]) << i;

    struct Case {
        const char* name;
        std::vector<unsigned char> scans;
        // A reference to top or end above, which both outlive the table.
        const std::vector<std::string>& shown;
    };
    const Case cases[] = {
        {"Up at the top stays", {ScanUp}, top},
        {"Down and Up come back", {ScanDown, ScanUp}, top},
        {"Down at the end stays", {ScanEnd, ScanDown}, end},
        {"PgDn stops at the end", {ScanPgDn, ScanPgDn}, end},
        {"PgUp stops at the top", {ScanEnd, ScanPgUp, ScanPgUp}, top},
        {"Home goes to the top", {ScanEnd, ScanHome}, top},
        {"other keys do nothing", {ScanLeft, ScanF1}, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(after(c.scans), c.shown);
    }
}

// However the report is scrolled, the entries in view are one run of the
// directory, read line by line: a directory longer than the window shows
// no entry of a later page before one of this page.
TEST_F(DiskScreenTest, TheEntriesInViewFollowOneAnother) {
    writeFile(onC("IMAGES/GAME.ATR"), dosDisk(64));
    // The numbers of the files F1.DAT to F64.DAT in reading order.
    const auto filesInView = [this](std::vector<unsigned char> scans) {
        showMainScreen(3);
        pressD(scans);
        std::vector<int> numbers;
        // An entry is a blank, an F and a digit; the digit test passes over other words that start
        // with F, and the size test covers an F at the very end of a trimmed row. The number ends
        // at the first character that is no digit, so " F12      DAT" gives 12.
        for (const std::string& row : reportRows())
            for (std::size_t at = row.find(" F"); at != std::string::npos;
                 at = row.find(" F", at + 1))
                if (at + 2 < row.size() && std::isdigit(static_cast<unsigned char>(row[at + 2])))
                    numbers.push_back(std::stoi(row.substr(at + 2)));
        return numbers;
    };
    struct Case {
        const char* name;
        std::vector<unsigned char> scans;
    } const cases[] = {
        {"the first page", {}},
        {"a few lines down", {ScanDown, ScanDown, ScanDown}},
        {"the next page", {ScanPgDn}},
        {"the end", {ScanEnd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> numbers = filesInView(c.scans);
        // With no numbers, or just one, the loop below would compare nothing and pass.
        ASSERT_GT(numbers.size(), 3u);
        for (std::size_t i = 1; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << "after F" << numbers[i - 1];
    }
    // Numbers that follow one another could still start late or stop early, so both ends of the
    // directory are pinned as well.
    EXPECT_EQ(filesInView({}).front(), 1);
    EXPECT_EQ(filesInView({ScanEnd}).back(), 64);
}

// A line longer than the window goes on at a blank, never inside a word.
TEST_F(DiskScreenTest, ALongLineWrapsAtABlank) {
    // This layout, with 708 usable sectors, is reported in a longer line than that of dosDisk. The
    // whole line has 81 characters; cut at the last blank that fits, 73 stay on the first row and
    // "sectors" goes to the next.
    Disk disk = testdisk::blankDisk(128, 720);
    testdisk::layOutDos2(disk, 2, 708, 700, {{"DOS", "SYS", 8, 0x42}});
    writeFile(onC("IMAGES/GAME.ATR"), asString(testdisk::atrImage(disk)));
    showMainScreen(3);
    pressD();
    const std::vector<std::string> rows = reportRows();
    // The first empty row is the one that parts the image facts from the DOS line. Counting from
    // it makes the check independent of whether the host path took one row or two.
    const auto head = std::find(rows.begin(), rows.end(), "");
    // Both rows read below must lie inside the report.
    ASSERT_LT(head + 2, rows.end());
    EXPECT_EQ(head[1], "MyDOS or another DOS 2 kind (VTOC code 2): VTOC at sector 360, 708 usable");
    EXPECT_EQ(head[2], "sectors");
}

TEST_F(DiskScreenTest, DOnAFolderOrADriveDoesNothing) {
    writeFile(onC("IMAGES/GAME.ATR"), dosDisk(1));
    for (int row : {1, 2, 4}) {  // "..", SUB, the first drive
        SCOPED_TRACE(row);
        showMainScreen(row);
        // Guards the row numbers themselves: if the listing order changed, the test could land on
        // the image and check the wrong thing.
        ASSERT_NE(highlightedEntry().kind, ImageFile);
        const std::vector<std::string> before = screen();
        type("d");
        // Called directly and not through pressD, which would swallow the exception of a screen
        // that opened and waited for a key.
        dispatchKey(readCommandKey());  // reads no key: the script would run out
        EXPECT_EQ(screen(), before);
    }
}

TEST_F(DiskScreenTest, TheImageIsOnlyRead) {
    const std::string bytes = dosDisk(2);
    writeFile(onC("IMAGES/GAME.ATR"), bytes);
    // For root these mode bits refuse no write, so the comparison of contents and modification
    // time below carries the test.
    ASSERT_EQ(chmod(onC("IMAGES/GAME.ATR").c_str(), 0444), 0);
    const auto written = std::filesystem::last_write_time(onC("IMAGES/GAME.ATR"));
    showMainScreen(3);
    pressD();
    // Shows that the image really was opened and reported on; otherwise an untouched file would
    // prove nothing.
    EXPECT_EQ(reportRows()[0].substr(0, 10), "Host file:");
    EXPECT_NE(screenRow(7).find("Header size agrees"), std::string::npos) << screenRow(7);
    EXPECT_EQ(readFile(onC("IMAGES/GAME.ATR")), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(onC("IMAGES/GAME.ATR")), written);
}

TEST_F(DiskScreenTest, AnImageGoneSinceTheListingIsSaidToBeMissing) {
    writeFile(onC("IMAGES/GAME.ATR"), dosDisk(1));
    showMainScreen(3);
    // Removed after the catalogue was built, so the row is still listed and highlighted when D is
    // pressed.
    std::filesystem::remove(onC("IMAGES/GAME.ATR"));
    pressD();
    const std::vector<std::string> rows = reportRows();
    const std::string host = "Host file: " + onC("IMAGES/GAME.ATR").string();
    ASSERT_EQ(rows[0], host.substr(0, 75));
    const std::size_t next = host.size() > 75 ? 2 : 1;
    EXPECT_EQ(rows[next], "The image cannot be opened: it is not there");
    EXPECT_EQ(rows[next + 1], "") << "no facts of an image that is not there";
}

TEST_F(DiskScreenTest, ALongPathKeepsItsEndOnItsRow) {
    // Seven folders of eight letters below IMAGES make a DOS path of 81 characters with the file
    // name, too long for the 75 columns of its row.
    std::string folder = "IMAGES";
    for (const char* part :
         {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD", "EEEEEEEE", "FFFFFFFF", "GGGGGGGG"})
        folder += std::string("/") + part;
    writeFile(onC(folder + "/GAME.ATR"), dosDisk(1));
    std::string dosFolder = "C:\\" + folder + "\\";
    std::replace(dosFolder.begin(), dosFolder.end(), '/', '\\');
    state.browseDirectory = dosFolder;
    buildCatalogue();
    state.listCursor = 2;  // "..", GAME.ATR
    fullRedraw();
    ASSERT_EQ(std::string(highlightedEntry().name.view()), "GAME.ATR");
    pressD();
    const std::string path = dosFolder + "GAME.ATR";
    ASSERT_GT(path.size(), 75u);
    // Three dots and the last 72 characters fill the 75 columns, so the file name stays visible
    // and the first 9 characters of the path are dropped.
    EXPECT_CELLS(3, 2, "..." + path.substr(path.size() - 72), White, Black);
}

TEST_F(DiskScreenTest, TheKeyboardGoneWhileTheDiskIsShownEndsTheProgram) {
    writeFile(onC("IMAGES/GAME.ATR"), dosDisk(1));
    showMainScreen(3);
    // An empty script now counts as the end of input instead of throwing KeyScriptEnded. The d is
    // still read normally; it is the disk screen's own wait for a key that meets the end.
    console().endOfInputWhenEmpty = true;
    type("d");
    const KeyValue key = readCommandKey();
    EXPECT_THROW(dispatchKey(key), ProgramEnded);
}

TEST_F(DiskScreenTest, AnImageThatCannotBeReadIsSaidSo) {
    writeFile(onC("IMAGES/GAME.ATR"), dosDisk(1));
    showMainScreen(3);
    // Set only after the main screen is drawn, so that building the list is not disturbed. Opening
    // still succeeds and the first read fails, which is why the line says "read" here and "opened"
    // for a missing image.
    setFaultHook([](FaultPoint point) { return point == FaultPoint::Read ? EIO : 0; });
    pressD();
    // Reached even though the key script runs out, because pressD catches that exception itself;
    // the hook would otherwise stay on for later tests.
    setFaultHook(nullptr);
    const std::vector<std::string> rows = reportRows();
    const std::string host = "Host file: " + onC("IMAGES/GAME.ATR").string();
    const std::size_t next = host.size() > 75 ? 2 : 1;
    EXPECT_EQ(rows[next], "The image cannot be read");
    EXPECT_EQ(rows[next + 1], "");
}

}  // namespace
