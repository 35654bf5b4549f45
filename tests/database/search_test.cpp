/*
 * Runs the database search on KOLVE.DAT files written byte for byte, and checks which lines hit
 * and what the screen shows for each. All keys are queued before searchDatabase() is called, as it
 * returns only when the search is over. The console therefore keeps a copy of the screen at every
 * read, and the fixture's search() hands back the copies taken after the text field, one per
 * prompt. Tests that look at the final screen instead use the fixture's own cell helpers.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "database/database.h"
#include "platform/console/keyboard.h"
#include "tests/database/database_fixture.h"

namespace {

// What the search screen showed when a key was read.
struct Shown {
    std::string name;                   // row 12 from column 23, 12 cells
    std::vector<std::string> comments;  // rows 14 to 16 from column 23, 44 cells each
    std::string prompt;                 // row 18 from column 15, 50 cells
    std::string host;                   // row 13 from column 23, 48 cells
};

// Takes the screen as an argument because the snapshots read the model passed to readByte(). The
// bytes are those of code page 437, so a box edge would be 0xBA here, not UTF-8.
std::string cells(const ScreenModel& screen, int column, int row, int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
        text.push_back(static_cast<char>(screen.at(column + i, row).ch));
    return text;
}

// A scripted keyboard that also keeps the screen of every read, so that each
// hit can be checked while its prompt waits.
class SnapshotConsole : public MemoryConsole {
  public:
    std::vector<Shown> shown;
    // The copy is made before the base class hands out the key, so it shows what the user would be
    // answering. It has to be a copy: the same screen is drawn over by the next hit.
    int readByte(const ScreenModel& screen) override {
        Shown s{cells(screen, 23, 12, 12),
                {cells(screen, 23, 14, 44), cells(screen, 23, 15, 44), cells(screen, 23, 16, 44)},
                cells(screen, 15, 18, 50),
                cells(screen, 23, 13, 48)};
        shown.push_back(s);
        return MemoryConsole::readByte(screen);
    }
};

// Both prompts are exactly 50 characters, the cells that Shown keeps of row 18, so they compare
// without padding.
const std::string HitPrompt = "Press [ESC] to quit, or any other to search again.";
const std::string NotFound = "String not found. Press any key to exit the search";

// Screen rows come back with their blanks, so an expected text is filled to the row's width. A
// text longer than the width would be cut.
std::string padded(std::string_view text, std::size_t width) {
    std::string s(text);
    s.resize(width, ' ');
    return s;
}

}  // namespace

// Swaps the fixture's console for one that keeps snapshots. The database file is left to each
// test, which writes it before it searches.
class SearchTest : public DatabaseTest {
  protected:
    // Does not own the console: setConsoleBackend() is given the unique_ptr. The pointer is good
    // only while that backend stays installed.
    SnapshotConsole* keys = nullptr;

    void SetUp() override {
        DatabaseTest::SetUp();
        auto snapshot = std::make_unique<SnapshotConsole>();
        // Taken before the move, which leaves the unique_ptr empty.
        keys = snapshot.get();
        setConsoleBackend(std::move(snapshot));
    }

    // Types the search text and Enter, then `answers` at the prompts. Gives
    // what the screen showed at each read after the field.
    std::vector<Shown> search(std::string_view text, std::string_view answers) {
        // Each answer must be a key of a single byte, since one prompt is expected per character.
        // Keys sent with press() are queued by the tests themselves.
        keys->type(text);
        keys->type("\r");
        keys->type(answers);
        searchDatabase();
        EXPECT_TRUE(keys->keys.empty()) << "keys left over for the main loop";
        // The field reads once for each character and once for Enter, so FOUND accounts for the
        // first 6 snapshots. The count starts at the front of `shown`, so a test that searches
        // more than once must clear `shown` before each search.
        std::size_t fieldReads = text.size() + 1;
        return std::vector<Shown>(keys->shown.begin() + static_cast<long>(fieldReads),
                                  keys->shown.end());
    }
};

TEST_F(SearchTest, FindsEachLineThatHoldsTheText) {
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        std::vector<std::string> hits;  // the disk names shown, in turn
    };
    // GAMES.ATR has 9 characters and the comment starts at column 19, so 9 blanks lie between
    // them.
    const std::string blanks9(9, ' ');
    // In XQQRCX the match starts at the second Q, which a scan that skips on after the failed
    // first Q would miss. The header's first 12 characters, "KOLVE Databa", stand where a record
    // has its name. A hit named "" is a line whose first 12 columns are blank. In the last two
    // cases 254 blanks put W at character 255, still searched, and Q at 256, which is not.
    const Case cases[] = {
        {"ATR in a record's name", header() + record("GAMES.ATR", "NICE"), "ATR", {"GAMES.ATR"}},
        {"across the blank columns 13 to 18",
         header() + record("GAMES.ATR", "NICE"),
         "ATR" + blanks9 + "NICE",
         {"GAMES.ATR"}},
        {"QR in QQRC", header() + record("GAMES.ATR", "XQQRCX"), "QR", {"GAMES.ATR"}},
        {"an alias as a text", header() + record("PITFAL~1.ATR", "NICE"), "~1", {"PITFAL~1.ATR"}},
        {"the other characters of DOS names",
         header() + record("A.ATR", "X") + record("B.ATR", "$#@_^{}`!%"),
         "$#@_^{}`",
         {"B.ATR"}},
        {"a text ending in the line's last character",
         header() + "GAMES.ATR" + blanks9 + "THE END\r",
         "END",
         {"GAMES.ATR"}},
        {"a text in column 152", header() + std::string(151, ' ') + "Q\r", "Q", {""}},
        {"one hit per line", header() + record("AA.ATR", "AA AA AA"), "AA", {"AA.ATR"}},
        {"two lines in turn",
         header() + record("ONE.ATR", "FOUND") + record("TWO.ATR", "NOT") +
             record("THREE.ATR", "FOUND AGAIN"),
         "FOUND",
         {"ONE.ATR", "THREE.ATR"}},
        {"the header is scanned like a record",
         header() + record("GAMES.ATR", "NICE"),
         "KOLVE",
         {"KOLVE Databa"}},
        {"full stops hit the header", header() + record("A.ATR", "X.Y"), "...", {"KOLVE Databa"}},
        {"letters match in either case", header(), "database", {"KOLVE Databa"}},
        {"small letters in a record are hit by capitals",
         header() + record("A.ATR", "X") + record("games.atr", "x"),
         "GAMES",
         {"games.atr"}},
        {"capitals of an older record are hit by small letters",
         header() + record("A.ATR", "SIDE B") + record("B.ATR", "SIDE A, NEEDS BASIC"),
         "side a, needs",
         {"B.ATR"}},
        {"letters of the upper half in either case",
         header() + record("CAFE.ATR", "CAF\x90 ") + record("NINO.ATR", "NI\xA5O"),
         "\x82 ",  // e acute finds E acute
         {"CAFE.ATR"}},
        {"a quotation mark",
         header() + record("A.ATR", "X") + record("B.ATR", "SAID \"HI\""),
         "\"",
         {"B.ATR"}},
        {"'*' and '?' stand for themselves",
         header() + record("ANY.ATR", "ANYTHING") + record("STAR.ATR", "ANY*") +
             record("ASK.ATR", "ANY?"),
         "Y?",
         {"ASK.ATR"}},
        {"brackets, '+', '=' and the rest",
         header() + record("A.ATR", "[A]") + record("B.ATR", "A+B=C <D> |E|; F"),
         "=C <D> |E|;",
         {"B.ATR"}},
        {"a match never spans two lines", header() + "XXAB\rCDXX\r", "ABCD", {}},
        {"nothing behind 1Ah",
         header() + record("ONE.ATR", "X") + "\x1A" + record("TWO.ATR", "FOUND"),
         "FOUND",
         {}},
        {"a line longer than 255 characters is searched to its 255th",
         header() + std::string(254, ' ') + "WQ\r",
         "Q",
         {}},
        {"the 255th character of a long line",
         header() + std::string(254, ' ') + "WQ\r",
         "W",
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, search() would count its field reads from the snapshots of the case
        // before.
        keys->shown.clear();
        writeDatabase(c.file);
        // One key for each hit, or one for the not-found message. As the number of snapshots must
        // equal the number of keys, a not-found prompt after the last hit would fail the case too.
        std::string answers(c.hits.empty() ? 1 : c.hits.size(), 'X');
        std::vector<Shown> shown = search(c.text, answers);
        ASSERT_EQ(shown.size(), answers.size());
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            EXPECT_EQ(shown[i].name, padded(c.hits[i], 12)) << "hit " << i + 1;
            EXPECT_EQ(shown[i].prompt, HitPrompt) << "hit " << i + 1;
        }
        // With no hits the loop above checks nothing, so the message is checked here.
        if (c.hits.empty()) {
            EXPECT_EQ(shown[0].prompt, NotFound);
        }
    }
}

// The comment fills all 132 characters, so each of the three rows of 44 has its own text and a
// wrong split shows. Escape leaves the hit on the screen, where the colours can be read after the
// search has returned.
TEST_F(SearchTest, ShowsTheHitInWhiteWithItsPrompt) {
    std::string comment;
    for (int i = 0; i < 132; ++i) comment.push_back(static_cast<char>('A' + i % 26));
    writeDatabase(header() + record("GAMES.ATR", comment));
    std::vector<Shown> shown = search("XYZ", "\x1B");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_CELLS(23, 12, "GAMES.ATR   ", White, Black);
    EXPECT_CELLS(23, 14, comment.substr(0, 44), White, Black);
    EXPECT_CELLS(23, 15, comment.substr(44, 44), White, Black);
    EXPECT_CELLS(23, 16, comment.substr(88, 44), White, Black);
    EXPECT_CELLS(15, 18, "Press [", LightMagenta, Black);
    EXPECT_CELLS(22, 18, "ESC", LightRed, Black);
    EXPECT_CELLS(25, 18, "] to quit, or any other to search again.", LightMagenta, Black);
    // The comment rows end at column 66 (23 + 44 - 1), so 67 is the first cell behind them. Column
    // 73 is the right edge of the box, 68 cells wide from column 6.
    EXPECT_EQ(cell(67, 16).ch, ' ') << "the box inside stays blank";
    EXPECT_EQ(cell(73, 16).ch, 0xBA);
}

// "KOLVE Database File" is 19 characters long, so the comment rows start with its last e and the
// 131 full stops fill the other cells: 1 + 131 = 132. Characters 13 to 18 are shown in neither
// place.
TEST_F(SearchTest, TheHeaderHitShowsTheHeaderFromItsNineteenthCharacter) {
    writeDatabase(header());
    std::vector<Shown> shown = search("KOLVE", "X");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "KOLVE Databa");
    EXPECT_EQ(shown[0].comments[0], "e" + std::string(43, '.'));
    EXPECT_EQ(shown[0].comments[1], std::string(44, '.'));
    EXPECT_EQ(shown[0].comments[2], std::string(44, '.'));
}

// Both records match, so the first name still standing on the screen proves that the second was
// never shown.
TEST_F(SearchTest, EscapeAtTheFirstHitEndsTheSearch) {
    writeDatabase(header() + record("ONE.ATR", "FOUND") + record("TWO.ATR", "FOUND"));
    std::vector<Shown> shown = search("FOUND", "\x1B");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(screenText(23, 12, 12), "ONE.ATR     ");
    EXPECT_EQ(screenText(15, 18, 50), HitPrompt) << "no not-found message after a hit";
}

// Two hits take exactly two presses. If one PgDn counted as two keys, the first press would answer
// both prompts and the second would be left over; the name alone would not tell, so the queue is
// checked as well.
TEST_F(SearchTest, AnExtendedKeyAtAPromptIsOneOtherKey) {
    writeDatabase(header() + record("ONE.ATR", "FOUND") + record("TWO.ATR", "FOUND"));
    keys->type("FOUND\r");
    keys->press(ScanPgDn);
    keys->press(ScanPgDn);
    searchDatabase();
    EXPECT_TRUE(keys->keys.empty());
    EXPECT_EQ(screenText(23, 12, 12), "TWO.ATR     ");
}

// The message waits for one key, and an extended key must be taken whole, or its rest would act as
// a command in the main loop.
TEST_F(SearchTest, PgDnAtNotFoundReturnsWithoutReachingTheMainLoop) {
    writeDatabase(header() + record("GAMES.ATR", "NICE"));
    keys->type("NOWHERE\r");
    keys->press(ScanPgDn);
    searchDatabase();
    EXPECT_TRUE(keys->keys.empty()) << "the PgDn code was left for the main loop";
    EXPECT_EQ(screenText(15, 18, 50), NotFound);
}

// Plain substring search finds an empty text in every line, so this case has to be told apart.
// Only Enter is read by the field, and the one snapshot left is the message.
TEST_F(SearchTest, AnEmptySearchTextFindsNothing) {
    writeDatabase(header() + record("GAMES.ATR", "NICE"));
    std::vector<Shown> shown = search("", "X");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, NotFound);
    EXPECT_EQ(shown[0].name, std::string(12, ' ')) << "no line was shown";
}

// The first hit fills all three comment rows. The second line ends after FFF, at character 21,
// with no blanks of its own to cover the old text, so the rows must be blanked by the program.
TEST_F(SearchTest, AShortHitLeavesNothingOfTheLongOneBefore) {
    writeDatabase(header() + record("LONGNAME.ATR", std::string(132, 'F')) + "TWO" +
                  std::string(15, ' ') + "FFF\r");
    std::vector<Shown> shown = search("FFF", "XX");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].name, padded("TWO", 12));
    EXPECT_EQ(shown[1].comments[0], padded("FFF", 44));
    EXPECT_EQ(shown[1].comments[1], std::string(44, ' '));
    EXPECT_EQ(shown[1].comments[2], std::string(44, ' '));
}

// The search screen after a search for ZZZ that found nothing.
// clang-format off
constexpr std::string_view SearchScreenText[] = {
    "                    KOLVE DATABASE SEARCH FACILITY                  ",
    "╔══════════════════════════════════════════════════════════════════╗",
    "║    Search For: ZZZ                                               ║",
    "╠══════════════════════════════════════════════════════════════════╣",
    "║                                                                  ║",
    "║    Disk Name:                                                    ║",
    "║                                                                  ║",
    "║    Comment:                                                      ║",
    "║                                                                  ║",
    "║                                                                  ║",
    "║                                                                  ║",
    "║        String not found. Press any key to exit the search        ║",
    "║                                                                  ║",
    "╚══════════════════════════════════════════════════════════════════╝",
};
// One letter for each cell of the text above, row by row. The R run covers the whole entry field
// from column 23, blanks included, not just ZZZ; the M run covers the 50 cells of the message from
// column 15.
constexpr std::string_view SearchScreenColours[] = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCYYYYYYYYYYYCRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCYYYYYYYYYYCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCYYYYYYYYCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
};
// clang-format on

TEST_F(SearchTest, DrawsTheSearchScreen) {
    // The header holds no Z, so the search ends at the not-found message that the picture shows.
    writeDatabase(header());
    search("ZZZ", "X");
    // The title is on row 7 and the box on rows 8 to 20, which leaves rows 1 to 6 and 21 to 25 for
    // the loop below.
    expectPicture(6, 7, SearchScreenText, SearchScreenColours);
    for (int row : {1, 2, 3, 4, 5, 6, 21, 22, 23, 24, 25}) {
        SCOPED_TRACE(row);
        // The foreground of a blank cannot be seen, so the row's first cell supplies the expected
        // one; what is fixed is the blanks and the black behind them.
        EXPECT_CELLS(1, row, std::string(80, ' '), cell(1, row).fg, Black);
    }
    EXPECT_CELLS(1, 12, "     ", cell(1, 12).fg, Black);
    EXPECT_CELLS(74, 12, "       ", cell(74, 12).fg, Black);
}

TEST_F(SearchTest, GarbageIsSearchedAndShownOnlyInItsCells) {
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        std::string shownName;     // row 12, 12 cells
        std::string shownComment;  // row 14, 44 cells
        std::string shownRow15;    // 44 cells
    };
    std::string noise;
    // The factor is odd, so any 256 bytes in a row hold every value once, CR and 1Ah among them.
    // Neighbours differ by 239 modulo 256, so two equal letters never stand side by side and
    // ZZZZZZZZ cannot occur.
    for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<char>((i * 7919 + 13) % 256));
    // The control bytes sit inside one line: a lone LF does not end it. BELL, three control bytes
    // and X.ATR make the 12 name cells, and 6 blanks bring the comment to column 19. 07h, 08h and
    // LF show as blanks, while 1Bh and NUL keep their codes. The strings with NULs need an
    // explicit length, or they would end at the first one.
    const Case cases[] = {
        {"10 MB without a CR", std::string(10 * 1024 * 1024, 'A'), "AAAA", std::string(12, 'A'),
         std::string(44, 'A'), std::string(44, 'A')},
        {"control bytes stay in their cells",
         header() + "BELL\x07\x08\nX.ATR" + std::string(6, ' ') + "X\x07\x08\n\x1BY\r", "Y",
         "BELL   X.ATR", padded("X   \x1BY", 44), std::string(44, ' ')},
        {"NUL bytes", std::string("NUL\0\0.ATR", 9) + std::string(9, '\0') + "HIT\r", "HIT",
         std::string("NUL\0\0.ATR\0\0\0", 12), padded("HIT", 44), std::string(44, ' ')},
        {"binary garbage", noise, "ZZZZZZZZ", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys->shown.clear();
        writeDatabase(c.file);
        std::vector<Shown> shown = search(c.text, "\x1B");
        ASSERT_EQ(shown.size(), 1u);
        // An empty name marks a case that must find nothing, so there is no hit to check.
        if (c.shownName.empty()) {
            EXPECT_EQ(shown[0].prompt, NotFound);
            continue;
        }
        EXPECT_EQ(shown[0].name, c.shownName);
        EXPECT_EQ(shown[0].comments[0], c.shownComment);
        EXPECT_EQ(shown[0].comments[1], c.shownRow15) << "a line break was obeyed";
        EXPECT_EQ(keys->bells, 0) << "a bell byte was obeyed";
        EXPECT_EQ(cell(73, 14).ch, 0xBA) << "the box edge was overwritten";
    }
}

// No KOLVE.DAT is written here. The end of the program arrives as an exception, so FAIL() is
// reached only if the search returns normally.
TEST_F(SearchTest, AMissingFileEndsWithFileNotFound) {
    keys->type("A\r");
    try {
        searchDatabase();
        FAIL() << "the search went on without its file";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.exitCode, 2);
    }
}

// A hit for an image of the folder listed under an alias names it, under
// its DOS name, by its host name; other hits leave that row blank.
TEST_F(SearchTest, AHitInTheFolderListedShowsTheHostNameOfItsAlias) {
    // 51 characters, too long for the 48 cells of the host row. The cut keeps 45 of them, 22 from
    // the start and 23 from the end, around three dots.
    const std::string pitfall = "Pitfall II - Lost Caverns (1984)(Activision)[a].atr";
    makeDirectory(onC("IMAGES"));
    writeFile(onC("IMAGES") / pitfall, "");
    writeFile(onC("IMAGES/GAME.ATR"), "");
    // The folder has to be set before buildCatalogue(), and the catalogue built before the search,
    // which looks up the host name of a hit there.
    state.browseDirectory = "C:\\IMAGES\\";
    state.browseDrive = "C:";
    buildCatalogue();
    std::string alias;
    // The rows of the catalogue count from 1. The alias is read back from it because the test
    // relies only on its first four characters.
    for (int row = 1; row <= state.entryCount; ++row)
        if (state.catalogue[row].name.view().starts_with("PIT~"))
            alias = state.catalogue[row].name.str();
    // An empty alias would put a record without a name in the file and blur what the search is
    // checked for.
    ASSERT_FALSE(alias.empty());
    writeDatabase(header() + record(alias, "CAVES") + record("GAME.ATR", "CAVES") +
                  record("OTH~ABCD.ATR", "CAVES"));

    // Three records hold CAVES, and each space answers one prompt. The third has a name shaped
    // like an alias, but no image in the folder goes by it.
    std::vector<Shown> shown = search("caves", "   ");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].name, padded(alias, 12));
    EXPECT_EQ(shown[0].host, "Pitfall II - Lost Cave...984)(Activision)[a].atr");
    EXPECT_EQ(shown[1].host, std::string(48, ' ')) << "GAME.ATR is its own name";
    EXPECT_EQ(shown[2].host, std::string(48, ' ')) << "no such image in the folder";
}
