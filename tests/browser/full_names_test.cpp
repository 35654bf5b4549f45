#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dos/fault_hook.h"
#include "platform/dospath/dos_path.h"
#include "shell/shell.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/long_names.h"

namespace {

// The times the typing clock gives, one per reading; the last one stays.
std::vector<std::int64_t> clockTimes;
// Index of the next reading. It goes on counting past the end of clockTimes, so a script with
// several times needs it set back to 0 first.
std::size_t clockReadings = 0;

std::int64_t scriptedClock() {
    // The index is held at the last entry: with {0, 5000, 6000} the third reading and those after
    // it give 6000. clockTimes must not be empty, or size() - 1 wraps round and the index runs
    // outside it.
    std::size_t at = std::min(clockReadings++, clockTimes.size() - 1);
    return clockTimes[at];
}

constexpr int FirstRow = 5, Rows = 17;
constexpr int HostColumnOfL = 19;

// Every entry any directory listing reads, through the fault seam.
int entriesListed = 0;
int countListedEntries(FaultPoint point) {
    if (point == FaultPoint::ListEntry) ++entriesListed;
    return 0;
}

}  // namespace

class FullNamesTest : public BrowserTest {
  protected:
    void SetUp() override {
        BrowserTest::SetUp();
        // With a single time the clock stands still, so typed characters have no pause between
        // them unless a test scripts one.
        clockTimes = {0};
        clockReadings = 0;
        setKeyClock(scriptedClock);
        setDrives({'C'});
        makeDirectory(onC("IMAGES"));
        state.browseDirectory = "C:\\IMAGES\\";
        state.browseDrive = "C:";
    }
    void TearDown() override {
        // The clock hook is global, so it is taken out again before the next test.
        setKeyClock(nullptr);
        BrowserTest::TearDown();
    }

    void writeImages(const std::vector<std::string>& names) {
        for (const std::string& name : names) writeFile(onC("IMAGES") / name, "\x96\x02");
        buildCatalogue();
    }
    // The catalogue row highlighted in the file list.
    std::string highlightedName() { return std::string(highlightedEntry().name.view()); }
    // The host name shown on a row of the L screen, trailing blanks cut.
    std::string shownHostName(int row) {
        std::string text = screenText(19, row, 60);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    // The DOS name of the first catalogue row whose host name is this.
    int rowOfHost(const std::string& host) {
        for (int row = 1; row <= state.entryCount; ++row)
            if (hostPathOf("C:\\IMAGES\\" + std::string(state.catalogue[row].name.view())) ==
                onC("IMAGES").string() + "/" + host)
                return row;
        return 0;
    }
    // The row L leaves highlighted when `keys` and Enter are typed from its
    // first row, the typing clock giving `clock` in turn.
    int rowAfterTyping(const std::string& keys, std::vector<std::int64_t> clock = {0}) {
        state.listTop = 0;
        state.listCursor = 1;
        clockTimes = std::move(clock);
        clockReadings = 0;
        type(keys + "\r");
        showFullNames();
        return state.listTop + state.listCursor;
    }
};

TEST_F(FullNamesTest, ShowsTheFolderAndEveryEntrysHostName) {
    makeDirectory(onC("IMAGES/Sub Folder"));
    writeImages({"Long Name Disk (1979).atr", "GAME.ATR", "demo1.xfd"});
    writeDatabase({{"GAME.ATR",
                    "A GAME WITH A COMMENT THAT RUNS ON PAST ITS FIRST ROW OF "
                    "FORTY-FOUR"}});
    int game = rowOfHost("GAME.ATR");
    state.listCursor = static_cast<std::int16_t>(game);
    // Esc is queued first, so showFullNames() draws, reads it and returns with its screen still
    // there to check.
    type("\x1b");
    showFullNames();

    EXPECT_CELLS(5, 1, "Full names:", Yellow, Black);
    EXPECT_EQ(screenText(12, 2, 11), "C:\\IMAGES\\ ");
    EXPECT_EQ(screenText(12, 3, static_cast<int>(onC("IMAGES").string().size())),
              onC("IMAGES").string());
    // "..", the folder, the images by DOS name, then the drive C:.
    struct Shown {
        std::string dos;
        std::string host;
        int colour;
    };
    std::vector<Shown> expected = {{"..", "..", Yellow}, {"\xFBSUB~K1Q6", "Sub Folder", Yellow}};
    for (int row = 1; row <= state.entryCount; ++row) {
        const CatalogueEntry& entry = state.catalogue[row];
        // The parent, the folder and the drive are put in by hand around this loop; only images
        // take their order from the catalogue.
        if (entry.kind != ImageFile) continue;
        std::string dos(entry.name.view());
        std::string host = hostPathOf("C:\\IMAGES\\" + dos);
        expected.push_back({dos, host.substr(host.rfind('/') + 1),
                            row == game ? static_cast<int>(Cyan) : static_cast<int>(White)});
    }
    expected.push_back({"C:", driveC().string(), LightMagenta});
    // Checked before the rows are compared, as a missing or extra entry would shift the rows after
    // it.
    ASSERT_EQ(static_cast<int>(expected.size()), state.entryCount);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].host);
        int row = FirstRow + static_cast<int>(i);
        // A folder's name carries the mark FB in front. It starts one column earlier, so the
        // letters of all names line up in column 6.
        int nameColumn = expected[i].dos[0] == '\xFB' ? 5 : 6;
        EXPECT_CELLS(nameColumn, row, expected[i].dos, expected[i].colour, Black);
        EXPECT_EQ(shownHostName(row), expected[i].host);
        EXPECT_EQ(cell(19, row).fg, expected[i].colour);
        EXPECT_EQ(screenText(3, row, 2), static_cast<int>(i) + 1 == game ? "\xAF\xAF" : "  ");
    }
    // The comment's first 44 characters fill columns 13 to 56; column 57 must then be blank.
    EXPECT_EQ(screenText(13, 23, 44), "A GAME WITH A COMMENT THAT RUNS ON PAST ITS ");
    EXPECT_EQ(screenText(57, 23, 6), "      ") << "only its first row";
    EXPECT_EQ(cell(2, 1).ch, static_cast<unsigned char>(TopLeft));
    EXPECT_EQ(cell(79, 25).ch, static_cast<unsigned char>(BottomRight));
    EXPECT_EQ(cell(80, 1).ch, ' ') << "column 80 stays blank";
}

// The keys' row, as every row of the screen, keeps a blank between its
// text and the frame.
TEST_F(FullNamesTest, TheKeysRowEndsWithABlankBeforeTheFrame) {
    writeImages({"GAME.ATR"});
    type("\x1b");
    showFullNames();
    EXPECT_EQ(screenText(3, 24, 15), " Type a name to");
    EXPECT_EQ(cell(4, 24).fg, LightRed);
    EXPECT_EQ(screenText(70, 24, 10), "Esc back \xB3");
    EXPECT_EQ(cell(78, 24).ch, ' ');
}

TEST_F(FullNamesTest, TypingJumpsToTheFirstHostNameWithThatPrefix) {
    writeImages({"Long Name Disk (1979).atr", "Long Name Disk (1981).atr",
                 "Long Name Disk (1985).atr", "GAME.ATR", "Galaxian.atr", "1942 (1984).atr",
                 "zork.atr"});
    struct Case {
        const char* name;
        std::string keys;                 // typed on the L screen, before Enter
        std::vector<std::int64_t> clock;  // at opening, then one per character
        std::string host;                 // the entry Enter brings back
    };
    const Case cases[] = {
        {"one letter", "l", {0}, "Long Name Disk (1979).atr"},
        {"the prefix grows", "long name disk (198", {0}, "Long Name Disk (1981).atr"},
        {"small and capital letters alike",
         "LONG NAME DISK (1985",
         {0},
         "Long Name Disk (1985).atr"},
        {"a digit", "1", {0}, "1942 (1984).atr"},
        {"letters in quick succession", "gam", {0, 5000, 5500, 5990}, "GAME.ATR"},
        {"after a pause of a second a new prefix starts", "lz", {0, 5000, 6000}, "zork.atr"},
        {"no entry with the prefix: the highlight stays",
         "lx",
         {0, 5000, 5100},
         "Long Name Disk (1979).atr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowAfterTyping(c.keys, c.clock), rowOfHost(c.host));
    }
}

TEST_F(FullNamesTest, EnterBringsTheEntryIntoTheFileListAndEscLeavesItWhereItWas) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("Disk number " + std::to_string(100 + i) + ".atr");
    writeImages(names);
    const int count = state.entryCount;  // ".." and drive C: besides the 40 images
    struct Case {
        const char* name;
        int listTop, listCursor;
        std::string keys;
        int top, cursor;  // the file list afterwards
    };
    // An extended key is a zero followed by its scan code. The string is built from a list of
    // characters because a literal would end at the zero.
    const std::string down{'\0', static_cast<char>(ScanDown)};
    const std::string up{'\0', static_cast<char>(ScanUp)};
    const std::string end{'\0', static_cast<char>(ScanEnd)};
    const std::string home{'\0', static_cast<char>(ScanHome)};
    const std::string pgDn{'\0', static_cast<char>(ScanPgDn)};
    // The file list shows 15 rows. End goes to row 42, giving top 27 and cursor 15. Page down
    // moves 16 rows, from 1 to 17, which is scrolled in at the bottom as top 2 and cursor 15.
    const Case cases[] = {
        {"an entry in view keeps the window", 0, 3, down + down + "\r", 0, 5},
        {"below the window: scrolled in at the bottom", 0, 3, end + "\r", count - 15, 15},
        {"above the window: scrolled in at the top", 20, 10, home + "\r", 0, 1},
        {"a page down", 0, 1, pgDn + "\r", 2, 15},
        {"Esc: the highlight where it was", 20, 10, end + up + "\x1b", 20, 10},
        {"typing, then Esc", 0, 1, "disk number 13\x1b", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.listTop = static_cast<std::int16_t>(c.listTop);
        state.listCursor = static_cast<std::int16_t>(c.listCursor);
        // One time is enough here, and the reading counter needs no reset: the index is held at 0
        // whatever it has reached.
        clockTimes = {0};
        type(c.keys);
        showFullNames();
        EXPECT_EQ(state.listTop, c.top);
        EXPECT_EQ(state.listCursor, c.cursor);
    }
}

TEST_F(FullNamesTest, TheMainScreenComesBackAsItWasAfterEsc) {
    writeImages({"Long Name Disk (1979).atr", "GAME.ATR"});
    state.listCursor = 2;
    for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
    fullRedraw();
    std::vector<std::string> before;
    for (int row = 1; row <= ScreenRows; ++row) before.push_back(screenRow(row));
    type("L\x1bQ");
    runMainKeyLoop(readCommandKey());
    for (int row = 1; row <= ScreenRows; ++row) EXPECT_EQ(screenRow(row), before[row - 1]) << row;
    EXPECT_EQ(state.listCursor, 2);
}

TEST_F(FullNamesTest, AFolderOfThreeThousandEntriesScrollsToItsLastRow) {
    for (int i = 0; i < 3000; ++i)
        writeFile(onC("IMAGES") / ("Collection disk " + std::to_string(10000 + i) + ".atr"), "");
    buildCatalogue();
    ASSERT_EQ(state.entryCount, 3002) << ".., every image and drive C:";
    const std::string end{'\0', static_cast<char>(ScanEnd)};
    const std::string up{'\0', static_cast<char>(ScanUp)};
    type(end + up);
    // The keys run out with neither Enter nor Esc, so the next read throws and the screen stays as
    // End and Up left it.
    EXPECT_THROW(showFullNames(), KeyScriptEnded);
    // The window ends with the last catalogue row, the drive, below the
    // highlighted last image.
    EXPECT_EQ(screenText(6, FirstRow + Rows - 1, 2), "C:");
    EXPECT_EQ(screenText(3, FirstRow + Rows - 2, 2), "\xAF\xAF");
    std::string last = std::string(state.catalogue[state.entryCount - 1].name.view());
    std::string host = hostPathOf("C:\\IMAGES\\" + last);
    EXPECT_EQ(shownHostName(FirstRow + Rows - 2), host.substr(host.rfind('/') + 1));

    // Typing reaches a row far down the list in one go.
    std::string far = hostPathOf("C:\\IMAGES\\" + std::string(state.catalogue[900].name.view()));
    far = far.substr(far.rfind('/') + 1);
    // Dropping the four characters of ".atr" leaves a prefix that fits one entry only, as the
    // numbers all have five digits.
    type(far.substr(0, far.size() - 4) + "\r");
    state.listTop = 0;
    state.listCursor = 1;
    showFullNames();
    // Row 900 lies below the window, so it comes in as the bottom row: 885 + 15 = 900.
    EXPECT_EQ(state.listTop, 900 - 15);
    EXPECT_EQ(state.listCursor, 15);
}

// A folder of a hundred thousand names overflowed the cache of listings,
// so that each row's path, resolved from the drive's root, read the folder
// again: the screen took an hour to open. Its rows come from the listing
// the catalogue was read from, whatever the cache has kept.
TEST_F(FullNamesTest, OpensScrollsAndSearchesWithoutListingAnyFolderAgain) {
    makeDirectory(onC("IMAGES/Sub Folder"));
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i)
        names.push_back("Collection disk " + std::to_string(100 + i) + ".atr");
    names.push_back("demo1.xfd");
    writeImages(names);
    std::vector<std::string> expected(static_cast<std::size_t>(state.entryCount) + 1);
    for (int row = 2; row < state.entryCount; ++row) {
        std::string host =
            hostPathOf("C:\\IMAGES\\" + std::string(state.catalogue[row].name.view()));
        expected[static_cast<std::size_t>(row)] = host.substr(host.rfind('/') + 1);
    }
    const int far = rowOfHost("Collection disk 150.atr");
    ASSERT_GT(far, Rows);

    // The root, settled, is kept once read again: the comment lookups find
    // KOLVE.DAT through it.
    usleep(100'000);
    dospath::forgetListings();
    entriesListed = 0;
    setFaultHook(countListedEntries);
    const std::string down{'\0', static_cast<char>(ScanDown)};
    const std::string end{'\0', static_cast<char>(ScanEnd)};
    const std::string home{'\0', static_cast<char>(ScanHome)};
    type(down + end + home + "collection disk 150" + down);
    EXPECT_THROW(showFullNames(), KeyScriptEnded);
    setFaultHook(nullptr);

    EXPECT_LE(entriesListed, 3) << "the root's two entries and its start, for KOLVE.DAT alone";
    EXPECT_EQ(screenText(12, 3, static_cast<int>(onC("IMAGES").string().size())),
              onC("IMAGES").string());
    // The search's row, one down, at the bottom of the window: every row
    // shown holds its own host name.
    EXPECT_EQ(screenText(3, FirstRow + Rows - 1, 2), "\xAF\xAF");
    for (int shown = 0; shown < Rows; ++shown) {
        const int row = far + 1 - (Rows - 1) + shown;
        EXPECT_EQ(shownHostName(FirstRow + shown), expected[static_cast<std::size_t>(row)])
            << "row " << row;
    }
}

TEST_F(FullNamesTest, NamesThatAreNoTextAreShownAsGlyphsOnly) {
    // The three names hold a UTF-8 letter, two control characters that begin a terminal's
    // clear-screen sequence, and two bytes that are not valid UTF-8.
    writeImages({"caf\xC3\xA9.atr", "bell\x07\x1B[2J.atr", "bad\xFF\xFE.atr"});
    type("\x1b");
    showFullNames();
    std::vector<std::string> shown;
    for (int row = FirstRow; row < FirstRow + state.entryCount; ++row)
        shown.push_back(shownHostName(row));
    // The é becomes its code page 437 byte, 82. Each control character or invalid byte becomes one
    // question mark, while the harmless "[2J" stays as text.
    for (const char* expected : {"caf\x82.atr", "bell??[2J.atr", "bad??.atr"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected;
}

// ---- Whole names --------------------------------------------------------

// Side A and Side B, the [a] version and the original: at 80 columns a
// name keeps its start and its end, at 160 it is shown whole, and a resize
// while the screen is up draws it again at the new width.
TEST_F(FullNamesTest, LongNamesKeepTheirEndsAndTakeTheWholeWidthOfAWiderTerminal) {
    using namespace long_names;
    writeImages({std::string(UltimaSideA), std::string(UltimaSideB), std::string(Pitfall),
                 std::string(PitfallA), std::string(Elephant)});
    struct Shown {
        std::string_view host;
        std::string at80;  // 60 cells from column 19
    };
    const Shown names[] = {
        {UltimaSideA, "Ultima IV - Quest of the Ava...igin)(Disk 1 of 2 Side A).atr"},
        {UltimaSideB, "Ultima IV - Quest of the Ava...igin)(Disk 1 of 2 Side B).atr"},
        {Pitfall, std::string(Pitfall)},
        {PitfallA, std::string(PitfallA)},
        {Elephant, std::string(ElephantCells)},
    };
    auto rowShowing = [&](std::string_view host) {
        return FirstRow + rowOfHost(std::string(host)) - 1;
    };
    auto shownAt = [&](int row) {
        std::string text = screenText(HostColumnOfL, row, screenWidth() - 1 - HostColumnOfL);
        return text.erase(text.find_last_not_of(' ') + 1);
    };
    // Opened at 80 columns, made 160 wide at the first key wait.
    console().resizeTo(160);
    type("\x1b");
    showFullNames();
    ASSERT_EQ(screenWidth(), 160);
    for (const Shown& name : names) {
        SCOPED_TRACE(std::string(name.host));
        EXPECT_EQ(shownAt(rowShowing(name.host)), cp437CellsOfUtf8(name.host))
            << "whole at 160 columns";
    }
    EXPECT_EQ(cell(159, 25).ch, static_cast<unsigned char>(BottomRight));
    EXPECT_EQ(cell(160, 1).ch, ' ') << "the last column stays blank";

    // Opened at 160, made 80 wide again.
    console().resizeTo(80);
    type("\x1b");
    showFullNames();
    ASSERT_EQ(screenWidth(), 80);
    for (const Shown& name : names) {
        SCOPED_TRACE(std::string(name.host));
        EXPECT_EQ(shownAt(rowShowing(name.host)), name.at80);
    }
    EXPECT_EQ(cell(79, 25).ch, static_cast<unsigned char>(BottomRight));
}

// ---- Typing a word ------------------------------------------------------

TEST_F(FullNamesTest, TypingFindsAWordInsideANameWhenNoNameStartsWithIt) {
    writeImages({"Pitfall II - Lost Caverns (1984)(Activision).atr", "Lost Tomb (1984).atr",
                 "Ghostbusters (1984)(Activision).atr", "Zaxxon (1984)(Datasoft).atr", "GAME.ATR"});
    struct Case {
        const char* name;
        std::string keys;
        std::string host;
    };
    const Case cases[] = {
        {"a start beats a word inside", "lost", "Lost Tomb (1984).atr"},
        {"a word inside a name", "caverns", "Pitfall II - Lost Caverns (1984)(Activision).atr"},
        {"a word beats the middle of a word", "ost", "Ghostbusters (1984)(Activision).atr"},
        {"the first row that holds it", "activision", "Ghostbusters (1984)(Activision).atr"},
        {"after a bracket", "datasoft", "Zaxxon (1984)(Datasoft).atr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowAfterTyping(c.keys), rowOfHost(c.host));
    }
}

// Letters outside ASCII are typed as their code page 437 bytes; a small one
// finds its capital, as F finds a word in the comments.
TEST_F(FullNamesTest, TypingFindsLettersOfTheCodePageInEitherCase) {
    // Host names in UTF-8, in octal: U umlaut 303 234, E acute 303 211,
    // c cedilla 303 247, e acute 303 251.
    const std::string uber = "\303\234ber Alles (1984)(Kingsoft)(de).atr";
    const std::string elephant(long_names::Elephant);
    const std::string ecole = "Ballade (1986)(\303\211diteurs Fran\303\247ais).atr";
    const std::string amelie = "Am\303\251lie (1984).atr";
    writeImages({"Amazon (1984).atr", amelie, uber, elephant, ecole, "Zaxxon (1984).atr"});
    struct Case {
        const char* name;
        std::string keys;  // code page 437, in octal: u umlaut 201, e acute 202,
                           // c cedilla 207, E acute 220
        std::string host;
    };
    const Case cases[] = {
        {"u umlaut finds U umlaut", "\201ber", uber},
        {"e acute finds E acute", "\202l", elephant},
        {"a capital typed finds a small letter", "AM\220", amelie},
        {"a word inside a name", "\202diteurs fran\207", ecole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowAfterTyping(c.keys), rowOfHost(c.host));
    }
}

TEST_F(FullNamesTest, WhenNothingHoldsWhatWasTypedTheScreenSaysSo) {
    writeImages({"Pitfall II - Lost Caverns (1984)(Activision).atr", "GAME.ATR"});
    writeDatabase({{"GAME.ATR", "A COMMENT"}});
    const int game = rowOfHost("GAME.ATR");
    state.listCursor = static_cast<std::int16_t>(game);
    clockTimes = {0};
    type("lostx");
    EXPECT_THROW(showFullNames(), KeyScriptEnded);
    EXPECT_CELLS(4, 23, "No name holds \"LOSTX\"; the highlight stays.", LightRed, Black);
    const int pitfall = rowOfHost("Pitfall II - Lost Caverns (1984)(Activision).atr");
    EXPECT_EQ(screenText(3, FirstRow + pitfall - 1, 2), "\xAF\xAF") << "where LOST took it";

    // Characters that no temporary folder's name holds: the drive's row
    // names the folder of drive C:, whose last six characters are random.
    state.listCursor = static_cast<std::int16_t>(game);
    type("#=");
    EXPECT_THROW(showFullNames(), KeyScriptEnded);
    EXPECT_CELLS(4, 23, "No name holds \"#=\"; the highlight stays.", LightRed, Black);
    EXPECT_EQ(screenText(3, FirstRow + game - 1, 2), "\xAF\xAF");

    const std::string down{'\0', static_cast<char>(ScanDown)};
    const std::string up{'\0', static_cast<char>(ScanUp)};
    type(down + up);
    EXPECT_THROW(showFullNames(), KeyScriptEnded);
    EXPECT_CELLS(4, 23, "Comment:", Yellow, Black);
    EXPECT_EQ(screenText(13, 23, 12), "A COMMENT   ");
}
