/*
 * These tests drive the configuration screen through typed key scripts and then look at the
 * launcher state, the screen cells and, in two of them, the saved KOLVE.CFG. The fixture puts
 * known paths and cable settings into the shared state and covers the screen with a green pattern,
 * so a test can tell what the box drew from what it left alone. Keys must be queued with type()
 * before runConfigurationEditor() runs. A script that ends in Esc lets the editor return; one that
 * stops earlier makes it throw KeyScriptEnded, which leaves the half-finished screen open to
 * checks.
 */
#include <map>
#include <string>

#include "config/config.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dospath/dos_path.h"
#include "tests/support/kolve_test.h"

namespace {

// Builds the two-byte form of an extended key: a NUL first, then the scan code. The braces make a
// string of length 2 that keeps the NUL, whereas a C string literal starting with NUL would
// convert to an empty string.
std::string ext(unsigned char scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

}  // namespace

// Screen positions are counted from 1, column before row. The box takes columns 11 to 68 of rows 1
// to 25, and the tests rely on fixed fields in it: values start at column 18 for the paths and at
// column 39 for the two cable lines.
class ConfigScreenTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        // A flag of 1 and a value of -1 are the pair that reads "Enabled!" and "XFormer
        // Autodetect!", which the expected picture below shows.
        state.cableEnabled = 1;
        state.cableValue = -1;
        // These four paths and the start folder appear letter for letter in ConfigurationBoxText,
        // and the M runs in ConfigurationBoxColours are as long as they are. Changing one here
        // means changing both pictures.
        state.toolPath[0] = "C:\\ATARI\\XF\\XFORMER.EXE";
        state.toolPath[1] = "C:\\ATARI\\SIO2PC\\SIO2PC2.COM";
        state.toolPath[2] = "C:\\ATARI\\APE\\APE107.EXE";
        state.toolPath[3] = "C:\\ATARI\\XLIT\\ATARI.EXE";
        state.browseDirectory = "C:\\ATARI\\IMAGES\\";
        state.browseDrive = "C:";
        // Whatever was on the screen before: the box must leave it beside itself.
        for (int row = 1; row <= 25; ++row)
            put(1, row, std::string(row == 25 ? 79 : 80, '#'), Green);
    }

    // Checks the columns on both sides of the box: 1 to 10 on the left and 69 to 80 on the right,
    // since 69 + 12 - 1 = 80. Row 25 is left out because the fill there is one cell short.
    void expectSidesUntouched() {
        for (int row = 1; row <= 24; ++row) {
            SCOPED_TRACE(row);
            EXPECT_CELLS(1, row, std::string(10, '#'), Green, Black);
            EXPECT_CELLS(69, row, std::string(12, '#'), Green, Black);
        }
    }
};

// The box over columns 11 to 68, with the start paths and the cable
// enabled for autodetection.
// clang-format off
constexpr std::string_view ConfigurationBoxText[] = {
    "┌────────────────────────────────────────────────────────┐",
    "│               KOLVE Configuration Screen               │",
    "│                                                        │",
    "│                                                        │",
    "│                                                        │",
    "│  [1] Path to XFORMER.EXE:                              │",
    "│      C:\\ATARI\\XF\\XFORMER.EXE                           │",
    "│                                                        │",
    "│  [2] Path to SIO2PC2.COM:                              │",
    "│      C:\\ATARI\\SIO2PC\\SIO2PC2.COM                       │",
    "│                                                        │",
    "│  [3] Path to APE.EXE:                                  │",
    "│      C:\\ATARI\\APE\\APE107.EXE                           │",
    "│                                                        │",
    "│  [4] Path to XLiT!:                                    │",
    "│      C:\\ATARI\\XLIT\\ATARI.EXE                           │",
    "│                                                        │",
    "│  [5] Path to start file selector in:                   │",
    "│      C:\\ATARI\\IMAGES\\                                  │",
    "│                                                        │",
    "│  PC XFormer SIO Cable:    Enabled!                     │",
    "│  PC XFormer Cable Value:  XFormer Autodetect!          │",
    "│                                                        │",
    "│  Press ESC to quit & save. Edit again with the Z key.  │",
    "└────────────────────────────────────────────────────────┘",
};
// One letter per screen cell, in step with the text picture above. A row's first letter is column
// 11, so the M run that starts at the eighth letter belongs to column 18, where a path value
// begins. When comparing the two pictures, remember that each backslash takes two characters in
// the source of the text but one cell on the screen.
constexpr std::string_view ConfigurationBoxColours[] = {
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCYYYYYYYYYYYYYYYYYYYYYYYYYYCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWRWWWWWWWWWWWWWWWWWWWWWWCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCMMMMMMMMMMMMMMMMMMMMMMMCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWRWWWWWWWWWWWWWWWWWWWWWWCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCMMMMMMMMMMMMMMMMMMMMMMMMMMMCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWRWWWWWWWWWWWWWWWWWWCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCMMMMMMMMMMMMMMMMMMMMMMMCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWRWWWWWWWWWWWWWWWWCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCMMMMMMMMMMMMMMMMMMMMMMMCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWRWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCMMMMMMMMMMMMMMMMCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWWWWWWWWWWWWWWWRWWWWWWWWWMMMMMMMMCCCCCCCCCCCCCCCCCCCCCC",
    "CCCWWWWWWWWWWWWWWWWWRWWWWWCCMMMMMMMMMMMMMMMMMMMCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCYYYYYYRRRYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYRYYYYYCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
};
// clang-format on

TEST_F(ConfigScreenTest, TheBoxStandsWithItsLabelsAndValuesBesideTheScreenBehind) {
    // Row 20 is blank in the expected picture: this test sets no home directory, and the note
    // about the saved start folder is expected only in the tests that do.
    drawConfigurationScreen();
    expectPicture(11, 1, ConfigurationBoxText, ConfigurationBoxColours);
    expectSidesUntouched();
}

// Just 1 reads as enabled and just -1 reads as autodetect; the other numbers tried here count as
// disabled or are printed as they are. A cable value of 0 shows as "0" when it is already in the
// state, although typing 0 in the editor stores -1, as CableValueSessions checks.
TEST_F(ConfigScreenTest, CableTexts) {
    struct Case {
        const char* name;
        int enabled;
        int value;
        std::string enabledText;
        std::string valueText;
    };
    const Case cases[] = {
        {"enabled and autodetect", 1, -1, "Enabled!", "XFormer Autodetect!"},
        {"5 counts as disabled", 5, 100, "Disabled", "100"},
        {"0 is disabled, value 0 is shown as a number", 0, 0, "Disabled", "0"},
        {"a negative value other than -1", -4, -2, "Disabled", "-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.cableEnabled = static_cast<std::int16_t>(c.enabled);
        state.cableValue = static_cast<std::int16_t>(c.value);
        drawConfigurationScreen();
        EXPECT_CELLS(39, 21, c.enabledText, LightMagenta, Black);
        EXPECT_CELLS(39, 22, c.valueText, LightMagenta, Black);
    }
}

// A value fills its row up to the box's side, 50 cells; a longer one keeps
// its start and its end, where the program's or the folder's name is, and
// nothing of it reaches the border or the row below.
TEST_F(ConfigScreenTest, ALongPathIsCutInTheMiddleInsideTheBox) {
    // Comes to 116 characters: 8 for the first part, then twelve folders of 8 letters and a
    // backslash. The added "0" keeps levels 1 to 9 as wide as 10 to 12.
    std::string deep = "C:\\DEEP\\";
    for (int level = 1; level <= 12; ++level)
        deep += "DEEPFO" + std::string(level < 10 ? "0" : "") + std::to_string(level) + "\\";
    // 3 + 40 + 7 characters make exactly 50, the longest value that is shown without a cut.
    const std::string fifty = "C:\\" + std::string(40, 'A') + "\\XF.EXE";
    struct Case {
        const char* name;
        int row;
        std::string value;
        // A cut value is 23 characters from the start, three dots and 24 from the end, 50
        // together. For the tool path that is "C:\" and 20 B's, the dots, then 14 B's and the ten
        // characters of "\ATARI.EXE".
        std::string shown;  // from column 18, up to 50 cells
    } const cases[] = {
        {"50 characters fit whole", 7, fifty, fifty},
        {"a longer tool path", 16, "C:\\" + std::string(60, 'B') + "\\ATARI.EXE",
         "C:\\" + std::string(20, 'B') + "..." + std::string(14, 'B') + "\\ATARI.EXE"},
        {"a folder twelve levels deep", 19, deep,
         "C:\\DEEP\\DEEPFO01\\DEEPFO...PFO10\\DEEPFO11\\DEEPFO12\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the table itself: an expected text must be as long as the value, or 50 if the
        // value is longer, or the padding further down would hide a slip in counting.
        ASSERT_EQ(c.shown.size(), std::min<std::size_t>(c.value.size(), 50));
        if (c.row == 19)
            state.browseDirectory = c.value;
        else
            state.toolPath[(c.row - 7) / 3] = c.value;
        // As after Z: the row under field 5 says which folder it holds.
        state.homeDirectory = "C:\\";
        type("\x1b");
        runConfigurationEditor();
        // The padded copy is for the plain text comparison below. The colour check uses the
        // unpadded text, because the cells after a short value are not part of the value.
        std::string shown = c.shown;
        shown.resize(50, ' ');
        EXPECT_CELLS(18, c.row, c.shown, LightMagenta, Black);
        // Reads 51 cells, columns 18 to 67 and then column 68, so an overlong value that overwrote
        // the side of the box would show up. The side is the single code page 437 byte B3 here,
        // not the Unicode line character of the picture.
        EXPECT_EQ(screenText(18, c.row, 51), shown + "\xB3");
        // The row below keeps its sides and its first cells (the note under
        // field 5 starts at column 18).
        EXPECT_EQ(screenText(11, c.row + 1, 7), "\xB3      ");
        // The right side of the row below is read on its own, since the note on row 20 may fill
        // the cells between.
        EXPECT_EQ(screenText(68, c.row + 1, 1), "\xB3");
        expectSidesUntouched();
    }
}

// ---- runConfigurationEditor -------------------------------------------------

TEST_F(ConfigScreenTest, EscLeavesAtOnceWithTheCursorHidden) {
    // A single Esc is the shortest script that lets the editor return normally.
    type("\x1b");
    runConfigurationEditor();
    EXPECT_EQ(state.lastKey, KeyEscape);
    EXPECT_EQ(screenModel().cursorShape, CursorHidden);
    EXPECT_CELLS(27, 2, "KOLVE Configuration Screen", Yellow, Black);
    expectSidesUntouched();
}

// V opens the number field, Enter closes it and Esc leaves the editor. Nothing typed and a lone 0
// both store -1, while leading zeros drop out of a longer number, so 0100 becomes 100.
TEST_F(ConfigScreenTest, CableValueSessions) {
    struct Case {
        const char* name;
        std::string keys;
        int value;
        std::string shown;
    };
    const Case cases[] = {
        {"digits 0 1 0 0 give 100", "V0100\r\x1b", 100, "100"},
        {"Enter alone is autodetect", "V\r\x1b", -1, "XFormer Autodetect!"},
        {"0 alone is autodetect", "v0\r\x1b", -1, "XFormer Autodetect!"},
        {"four nines", "V9999\r\x1b", 9999, "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is the result of none of the cases, so a session that failed to store its number would
        // be noticed. It also shows that Enter on an empty field replaces the old value instead of
        // keeping it.
        state.cableValue = 7;
        type(c.keys);
        runConfigurationEditor();
        EXPECT_EQ(state.cableValue, c.value);
        EXPECT_CELLS(39, 22, c.shown, LightMagenta, Black);
        // The cell just after the value must be back in the box's own colour. V blanks columns 39
        // to 58 in the value colour; "XFormer Autodetect!" has 19 characters, so even there column
        // 58 has to be repainted after Enter.
        EXPECT_CELLS(39 + static_cast<int>(c.shown.size()), 22, " ", Cyan, Black);
    }
}

TEST_F(ConfigScreenTest, VBlanksTwentyCellsBeforeTheField) {
    type("V");
    // The script ends while the field is still waiting for digits, so the exception leaves the
    // screen as the user would see it right after pressing V.
    EXPECT_THROW(runConfigurationEditor(), KeyScriptEnded);
    // The underscore marks the place for typing and counts as the first of the 20 cells; 19 blanks
    // follow, enough to cover the 19 characters of the autodetect text.
    EXPECT_CELLS(39, 22, "_" + std::string(19, ' '), LightMagenta, Black);
}

// The toggle computes 1 minus the old value rather than a logical not. From 5 it gives -4 and from
// -4 it gives 5 again, and both read "Disabled"; only the pair 0 and 1 switches the text.
TEST_F(ConfigScreenTest, CTogglesAsOneMinusTheValue) {
    state.cableEnabled = 5;
    type("C");
    EXPECT_THROW(runConfigurationEditor(), KeyScriptEnded);
    EXPECT_EQ(state.cableEnabled, -4);
    EXPECT_CELLS(39, 21, "Disabled", LightMagenta, Black);
    // A second run starts from the -4 the first one stored: the toggle takes effect at once and
    // does not wait for Esc.
    type("c");
    EXPECT_THROW(runConfigurationEditor(), KeyScriptEnded);
    EXPECT_EQ(state.cableEnabled, 5);
    type("C\x1b");
    runConfigurationEditor();
    EXPECT_EQ(state.cableEnabled, -4);

    state.cableEnabled = 0;
    type("C");
    EXPECT_THROW(runConfigurationEditor(), KeyScriptEnded);
    EXPECT_CELLS(39, 21, "Enabled!", LightMagenta, Black);
}

// Keys 1 to 4 edit tools 0 to 3. The typed text replaces the old path as a whole, so Enter on an
// empty field clears it.
TEST_F(ConfigScreenTest, PathKeysTakeTheTypedText) {
    struct Case {
        const char* name;
        std::string keys;
        int tool;
        std::string path;
    };
    const Case cases[] = {
        {"1 then Enter empties the path", "1\r\x1b", 0, ""},
        {"small letters are upper-cased", "2c:\\atari\\sio2pc\\sio2pc2.com\r\x1b", 1,
         "C:\\ATARI\\SIO2PC\\SIO2PC2.COM"},
        {"an alias, an underscore and a dollar are typed", "3C:\\APE~1\\A_P$E.EXE\r\x1b", 2,
         "C:\\APE~1\\A_P$E.EXE"},
        // A host name may hold them; a part that names nothing stays as typed.
        {"a plus and a comma are typed", "3C:\\A+P,E.EXE\r\x1b", 2, "C:\\A+P,E.EXE"},
        {"4 takes the XLiT! path", "4D:\\XL\\ATARI.EXE\r\x1b", 3, "D:\\XL\\ATARI.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, because paths typed in earlier cases stay in the state. The
        // loop below then proves that the three other tools were not touched.
        Text<255> before[4] = {state.toolPath[0], state.toolPath[1], state.toolPath[2],
                               state.toolPath[3]};
        type(c.keys);
        runConfigurationEditor();
        for (int tool = 0; tool < 4; ++tool) {
            if (tool == c.tool)
                EXPECT_EQ(state.toolPath[tool].str(), c.path);
            else
                EXPECT_EQ(state.toolPath[tool], before[tool]) << "tool " << tool;
        }
    }
}

TEST_F(ConfigScreenTest, PathKeyBlanksFortyFourCellsBeforeTheField) {
    // 50 characters fill columns 18 to 67. The prompt blanks 44 of them, columns 18 to 61, so the
    // last six P's remain from column 62 on.
    state.toolPath[2] = std::string(50, 'P');
    type("3");
    EXPECT_THROW(runConfigurationEditor(), KeyScriptEnded);
    EXPECT_CELLS(18, 13, "_" + std::string(43, ' '), LightMagenta, Black);
    EXPECT_CELLS(62, 13, std::string(6, 'P'), LightMagenta, Black);
}

// The backslash is added to the typed text only where it is missing. In these cases the drive is
// the first two characters of the finished directory, so the lone backslash of the empty entry
// gives a drive of just that backslash.
TEST_F(ConfigScreenTest, StartDirectoryAlwaysEndsWithABackslash) {
    struct Case {
        const char* name;
        std::string typed;
        std::string directory;
        std::string drive;
    };
    const Case cases[] = {
        {"empty is the root of the current drive", "", "\\", "\\"},
        {"a backslash is added", "d:\\games", "D:\\GAMES\\", "D:"},
        {"one already there stays single", "E:\\ATARI\\", "E:\\ATARI\\", "E:"},
        {"a bare drive", "F:", "F:\\", "F:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type("5" + c.typed + "\r\x1b");
        runConfigurationEditor();
        EXPECT_EQ(state.browseDirectory.str(), c.directory);
        EXPECT_EQ(state.browseDrive.str(), c.drive);
        EXPECT_CELLS(18, 19, c.directory, LightMagenta, Black);
    }
}

TEST_F(ConfigScreenTest, OtherKeysChangeNothing) {
    LauncherState before = state;
    // Z opens the editor elsewhere but means nothing inside it. The extended key 0x31 matters
    // because that byte alone is the character '1': an editor that lost the leading NUL would open
    // the first path field.
    type(std::string("AQZ69\r\b ") + ext(ScanF1) + ext(0x31) + ext(ScanUp) + "\x1b");
    runConfigurationEditor();
    EXPECT_EQ(state.cableEnabled, before.cableEnabled);
    EXPECT_EQ(state.cableValue, before.cableValue);
    for (int tool = 0; tool < 4; ++tool) EXPECT_EQ(state.toolPath[tool], before.toolPath[tool]);
    EXPECT_EQ(state.browseDirectory, before.browseDirectory);
    // An empty queue shows that the editor consumed the keys one after another up to Esc, with no
    // early exit.
    EXPECT_EQ(console().keys.size(), 0u);
}

// A folder's host name typed for any part that is not a DOS name is kept,
// and written to KOLVE.CFG, as the DOS name the file list shows for it.
TEST_F(ConfigScreenTest, HostNamesTypedArePathsOfDosNames) {
    makeDirectory(onC("ATARI/Collection/Games (A-Z)"));
    writeFile(onC("ATARI/Emulators/Atari XFormer.exe"), "tool");
    // Maps a host name to the DOS name its folder listing gives it. The expected paths are built
    // from this map because the short names are worked out by dosNamesOf, not fixed in the test.
    // The four names looked up must be spelled exactly as created, since the [] of a map quietly
    // adds an empty entry for an unknown key.
    std::map<std::string, std::string> alias;
    for (const char* folder : {"ATARI", "ATARI/Collection", "ATARI/Emulators"})
        for (const dospath::DosName& name : dospath::dosNamesOf(onC(folder).string()))
            alias[name.host] = name.dos;
    const std::string start =
        "C:\\ATARI\\" + alias["Collection"] + "\\" + alias["Games (A-Z)"] + "\\";
    const std::string tool = "C:\\ATARI\\" + alias["Emulators"] + "\\" + alias["Atari XFormer.exe"];

    // One session fills two fields, 5 and then 1, before Esc. The folder is typed in small letters
    // although the host name has capitals, so the match must ignore case.
    type("5c:\\atari\\collection\\games (a-z)\r1C:\\ATARI\\Emulators\\Atari XFormer.exe\r\x1b");
    runConfigurationEditor();
    EXPECT_EQ(state.browseDirectory.str(), start);
    EXPECT_EQ(state.browseDrive.str(), "C:");
    EXPECT_EQ(state.toolPath[ToolXformer].str(), tool);
    EXPECT_CELLS(18, 19, start, LightMagenta, Black);
    EXPECT_CELLS(18, 7, tool, LightMagenta, Black);

    saveConfiguration("C:\\KOLVE.CFG");
    const std::string saved = readFile(onC("KOLVE.CFG"));
    // The line ends on both sides make the search match a whole line, not a piece of a longer
    // path.
    EXPECT_NE(saved.find("\r\n" + tool + "\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n" + start + "\r\n"), std::string::npos) << saved;
}

// Field 5 holds the folder the list shows now, which Y keeps as the start
// folder: the row under it says whether that is the one KOLVE.CFG keeps,
// and names that one when it is not.
TEST_F(ConfigScreenTest, TheStartFolderSaysWhetherItIsTheOneSaved) {
    // Builds a twelve-line KOLVE.CFG in which only the last line, the start folder, varies. Before
    // it come the version, the cable flag and value, two port numbers, the four tool paths and two
    // more values.
    auto fileWithStart = [](const std::string& start) {
        std::string file;
        for (const char* line :
             {"KOLVE Version 1.06", "1", "-1", "2", "3", "C:\\ATARI\\XF\\XFORMER.EXE",
              "C:\\ATARI\\SIO2PC\\SIO2PC2.COM", "C:\\ATARI\\APE\\APE107.EXE",
              "C:\\ATARI\\XLIT\\ATARI.EXE", "0", "1"})
            file += std::string(line) + "\r\n";
        return file + start + "\r\n";
    };
    struct Case {
        const char* name;
        std::string file;   // KOLVE.CFG in the home folder; none when empty
        std::string shown;  // the folder the list shows
        std::string keys;
        std::string note;  // row 20 from column 18
    };
    const Case cases[] = {
        {"no file kept yet", "", "C:\\ATARI\\IMAGES\\", "\x1b", "(no start folder is saved yet)"},
        {"the saved one", fileWithStart("C:\\ATARI\\IMAGES\\"), "C:\\ATARI\\IMAGES\\", "\x1b",
         "(the saved start folder)"},
        {"the saved one in another case and without its backslash",
         fileWithStart("c:\\atari\\images"), "C:\\ATARI\\IMAGES\\", "\x1b",
         "(the saved start folder)"},
        {"the list is elsewhere", fileWithStart("C:\\ATARI\\IMAGES\\"), "C:\\ATARI\\GAMES\\",
         "\x1b", "(the folder shown now; saved: C:\\ATARI\\IMAGES\\)"},
        {"a folder typed", fileWithStart("C:\\ATARI\\IMAGES\\"), "C:\\ATARI\\IMAGES\\",
         "5C:\\NEW\r\x1b", "(as typed; saved: C:\\ATARI\\IMAGES\\)"},
        {"the saved one typed again", fileWithStart("C:\\ATARI\\IMAGES\\"), "C:\\ATARI\\GAMES\\",
         "5C:\\ATARI\\IMAGES\r\x1b", "(the saved start folder)"},
        {"a long saved folder is cut in the middle",
         fileWithStart("C:\\COLLECT\\TOSEC\\ATARI\\8BIT\\GAMES\\EUROPE\\1985\\DISKS\\"), "C:\\",
         "\x1b", "(the folder shown now; saved: C:\\COLL...5\\DISKS\\)"},
    };
    // The editor looks for the saved start folder in the KOLVE.CFG of the home directory, so this
    // must be the folder where the loop writes the file.
    state.homeDirectory = "C:\\";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the previous case, so that the case without one really finds none.
        // remove() on a missing file is no error.
        std::filesystem::remove(onC("KOLVE.CFG"));
        if (!c.file.empty()) writeFile(onC("KOLVE.CFG"), c.file);
        // Setting the folder directly stands for moving about in the file list. Typing it through
        // field 5 gives the "as typed" wording instead, and that wording does not carry over into
        // a later run of the editor.
        state.browseDirectory = c.shown;
        type(c.keys);
        runConfigurationEditor();
        std::string note = c.note;
        // The note has 49 cells, columns 18 to 66. The longest case fills them exactly: 30
        // characters of wording, 18 of path and the closing bracket. Its path is cut as 7
        // characters, three dots and 8, with the odd character going to the end as in the value
        // fields.
        note.resize(49, ' ');
        EXPECT_CELLS(18, 20, note, White, Black);
        // Columns 67 to 69: one blank, the side of the box and the first cell of the pattern
        // behind it.
        EXPECT_EQ(screenText(67, 20, 3), " \xB3#") << "the box's side stays";
    }
}
