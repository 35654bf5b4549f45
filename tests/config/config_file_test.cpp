/*
 * Checks how KOLVE.CFG is read at start-up, replaced by defaults, saved and reloaded, by comparing
 * both the global state and the bytes on disk. A test usually writes a file on the fixture's drive
 * C, calls one configuration function, and compares the state through a Settings snapshot.
 * DefaultLines and DefaultSettings hold the same defaults, once as file text and once as values,
 * and have to change together. A run that ends the program arrives here as a thrown ProgramEnded,
 * which endOf turns into a value to inspect. Tests that lead into the configuration editor must
 * queue its keys before the call, since the editor runs inside startConfiguration.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

namespace {

// Lines joined with CR LF, each one ended.
std::string crlf(const std::vector<std::string>& lines) {
    std::string file;
    // An empty element still gives a CR LF of its own, which is how the tests write a blank line.
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

// The order is the file format: version, cable setting, cable value, SIO2PC port, modem port, four
// tool paths, the two xlit flags, start directory. Tests address these lines by number, so an
// inserted line shifts their meaning.
const std::vector<std::string> DefaultLines = {
    "KOLVE Version 1.06",
    "1",
    "-1",
    "2",
    "3",
    "C:\\ATARI\\XF\\XFORMER.EXE",
    "C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
    "C:\\ATARI\\APE\\APE107.EXE",
    "C:\\ATARI\\XLIT\\ATARI.EXE",
    "0",
    "1",
    "C:\\ATARI\\IMAGES\\",
};
// Has to stay below DefaultLines: globals of one source file are initialised in the order they are
// defined, and this one reads the other.
const std::string DefaultFile = crlf(DefaultLines);

// Gives the default lines with one replaced. The line counts from 1 as in the file, so it must lie
// between 1 and 12; defaultWith(4, "7") changes the SIO2PC port.
std::vector<std::string> defaultWith(std::size_t line, std::string text) {
    std::vector<std::string> lines = DefaultLines;
    lines[line - 1] = std::move(text);
    return lines;
}

// The fields that KOLVE.CFG keeps, to compare in one go.
struct Settings {
    int cableEnabled, cableValue, sio2pcPort, modemPort;
    std::string tool0, tool1, tool2, tool3;
    int xlitGerman, xlitVga;
    std::string browseDirectory;
};

const Settings DefaultSettings = {1,
                                  -1,
                                  2,
                                  3,
                                  "C:\\ATARI\\XF\\XFORMER.EXE",
                                  "C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
                                  "C:\\ATARI\\APE\\APE107.EXE",
                                  "C:\\ATARI\\XLIT\\ATARI.EXE",
                                  0,
                                  1,
                                  "C:\\ATARI\\IMAGES\\"};

// Copies the state into plain ints and strings; the values are matched to the members of Settings
// by order alone.
Settings currentSettings() {
    return {state.cableEnabled,      state.cableValue,           state.sio2pcPort,
            state.modemPort,         state.toolPath[0].str(),    state.toolPath[1].str(),
            state.toolPath[2].str(), state.toolPath[3].str(),    state.xlitGerman,
            state.xlitVga,           state.browseDirectory.str()};
}

// Compares field by field instead of as a whole, so that a failure names the setting that differs,
// and goes on to the rest after a mismatch.
void expectSettings(const Settings& want) {
    Settings got = currentSettings();
    EXPECT_EQ(got.cableEnabled, want.cableEnabled);
    EXPECT_EQ(got.cableValue, want.cableValue);
    EXPECT_EQ(got.sio2pcPort, want.sio2pcPort);
    EXPECT_EQ(got.modemPort, want.modemPort);
    EXPECT_EQ(got.tool0, want.tool0);
    EXPECT_EQ(got.tool1, want.tool1);
    EXPECT_EQ(got.tool2, want.tool2);
    EXPECT_EQ(got.tool3, want.tool3);
    EXPECT_EQ(got.xlitGerman, want.xlitGerman);
    EXPECT_EQ(got.xlitVga, want.xlitVga);
    EXPECT_EQ(got.browseDirectory, want.browseDirectory);
}

// The reverse of currentSettings. The casts narrow to 16 bits, so a test value has to lie between
// -32768 and 32767.
void setSettings(const Settings& s) {
    state.cableEnabled = static_cast<std::int16_t>(s.cableEnabled);
    state.cableValue = static_cast<std::int16_t>(s.cableValue);
    state.sio2pcPort = static_cast<std::int16_t>(s.sio2pcPort);
    state.modemPort = static_cast<std::int16_t>(s.modemPort);
    state.toolPath[0] = s.tool0;
    state.toolPath[1] = s.tool1;
    state.toolPath[2] = s.tool2;
    state.toolPath[3] = s.tool3;
    state.xlitGerman = static_cast<std::int16_t>(s.xlitGerman);
    state.xlitVga = static_cast<std::int16_t>(s.xlitVga);
    state.browseDirectory = s.browseDirectory;
}

const std::string CheckingText = "Checking KOLVE.CFG file......... ";

}  // namespace

class ConfigFileTest : public KolveTest {
  protected:
    // Runs `run` and gives back how the program ended; a failure when it went on.
    template <typename Run>
    ProgramEnded endOf(Run run) {
        // Only ProgramEnded is caught; another exception passes through and fails the test by
        // itself.
        try {
            run();
        } catch (const ProgramEnded& ended) {
            return ended;
        }
        // ADD_FAILURE does not leave the function, so a value must still be returned. Exit code -1
        // with an empty report matches none of the endings expected below.
        ADD_FAILURE() << "the program went on";
        return {-1, ""};
    }

    std::string configFile() { return readFile(onC("KOLVE.CFG")); }
};

// ---- loadConfiguration --------------------------------------------------------

TEST_F(ConfigFileTest, FilesReadAtStartUp) {
    const std::string long300(300, 'L');
    struct Case {
        const char* name;
        std::string file;
        Settings settings;
    };
    const Case cases[] = {
        {"the default file", DefaultFile, DefaultSettings},
        {"every value its own",
         crlf({"KOLVE Version 1.06", "0", "100", "1", "4", "D:\\XF.EXE", "D:\\S.COM", "D:\\A.EXE",
               "D:\\X.EXE", "1", "0", "D:\\GAMES\\"}),
         {0, 100, 1, 4, "D:\\XF.EXE", "D:\\S.COM", "D:\\A.EXE", "D:\\X.EXE", 1, 0, "D:\\GAMES\\"}},
        {"a port of 7 stays 7",
         crlf(defaultWith(4, "7")),
         {1, -1, 7, 3, DefaultSettings.tool0, DefaultSettings.tool1, DefaultSettings.tool2,
          DefaultSettings.tool3, 0, 1, DefaultSettings.browseDirectory}},
        {"a cable setting of 5 is taken as it stands",
         crlf(defaultWith(2, "5")),
         {5, -1, 2, 3, DefaultSettings.tool0, DefaultSettings.tool1, DefaultSettings.tool2,
          DefaultSettings.tool3, 0, 1, DefaultSettings.browseDirectory}},
        {"only the version line: zeros and empty texts",
         "KOLVE Version 1.06\r\n",
         {0, 0, 0, 0, "", "", "", "", 0, 0, ""}},
        {"only the version line, without its line end",
         "KOLVE Version 1.06",
         {0, 0, 0, 0, "", "", "", "", 0, 0, ""}},
        {"a 300-character text line keeps its first 255",
         crlf(defaultWith(6, long300)),
         {1, -1, 2, 3, long300.substr(0, 255), DefaultSettings.tool1, DefaultSettings.tool2,
          DefaultSettings.tool3, 0, 1, DefaultSettings.browseDirectory}},
        {"an empty integer line: every later value one line late",
         crlf({"KOLVE Version 1.06", "", "0", "5", "1", "4", "P0", "P1", "P2", "P3", "1", "0",
               "D:\\X\\"}),
         {0, 5, 1, 4, "P0", "P1", "P2", "P3", 1, 0, "D:\\X\\"}},
        {"CR alone ends a line",
         "KOLVE Version 1.06\r1\r-1\r2\r3\rA\rB\rC\rD\r0\r1\rC:\\IMG\\\r",
         {1, -1, 2, 3, "A", "B", "C", "D", 0, 1, "C:\\IMG\\"}},
        {"blanks, tabs and words around a number",
         crlf(defaultWith(4, " \t 4 PORTS")),
         {1, -1, 4, 3, DefaultSettings.tool0, DefaultSettings.tool1, DefaultSettings.tool2,
          DefaultSettings.tool3, 0, 1, DefaultSettings.browseDirectory}},
        {"a plus sign",
         crlf(defaultWith(5, "+4")),
         {1, -1, 2, 4, DefaultSettings.tool0, DefaultSettings.tool1, DefaultSettings.tool2,
          DefaultSettings.tool3, 0, 1, DefaultSettings.browseDirectory}},
        {"a text line keeps its blanks",
         crlf(defaultWith(12, " C:\\MY GAMES\\ ")),
         {1, -1, 2, 3, DefaultSettings.tool0, DefaultSettings.tool1, DefaultSettings.tool2,
          DefaultSettings.tool3, 0, 1, " C:\\MY GAMES\\ "}},
        {"a Ctrl-Z in the middle ends the file",
         crlf({"KOLVE Version 1.06", "0", "7", "1", "4", "D:\\XF.EXE"}) + "\x1A" +
             crlf({"D:\\S.COM", "D:\\A.EXE", "D:\\X.EXE", "1", "0", "D:\\GAMES\\"}),
         {0, 7, 1, 4, "D:\\XF.EXE", "", "", "", 0, 0, ""}},
        {"a Ctrl-Z inside a text line cuts it there",
         crlf(defaultWith(7,
                          "D:\\S\x1A"
                          "IO.COM")),
         {1, -1, 2, 3, DefaultSettings.tool0, "D:\\S", "", "", 0, 0, ""}},
        {"one huge text line",
         crlf(defaultWith(9, std::string(100000, 'H'))),
         {1, -1, 2, 3, DefaultSettings.tool0, DefaultSettings.tool1, DefaultSettings.tool2,
          std::string(255, 'H'), 0, 1, DefaultSettings.browseDirectory}},
        {"lines past the twelfth are not read", DefaultFile + crlf({"9", "JUNK"}), DefaultSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, values left by the case before could pass for values read from this
        // file.
        state = LauncherState{};
        writeFile(onC("KOLVE.CFG"), c.file);
        // Puts the status line at row 1, which the text and cursor checks below count on.
        clearScreen();
        startConfiguration();
        expectSettings(c.settings);
        EXPECT_CELLS(1, 1, CheckingText + "OK!", LightGrey, Black);
        // The line has been ended after OK!, so the cursor waits at the start of row 2.
        EXPECT_EQ(cursorColumn(), 1);
        EXPECT_EQ(cursorRow(), 2);
        EXPECT_EQ(configFile(), c.file) << "a good file is only read";
    }
}

TEST_F(ConfigFileTest, StartValuesAreSetWhateverTheFileSays) {
    // Each value is set to something other than its start value, so one that startConfiguration
    // left alone would show. xlitSioFast goes the other way, from 0 to 1.
    state.emulatorPanel = 1;
    state.basicOn = 1;
    state.xformerOs = 1;
    state.soundOff = 1;
    state.joystickFlag = 1;
    state.xlitMachine = 2;
    state.xlitSioFast = 0;
    // With nothing after the version line, the file cannot be the source of the values checked.
    writeFile(onC("KOLVE.CFG"), "KOLVE Version 1.06\r\n");
    startConfiguration();
    EXPECT_EQ(state.emulatorPanel, 0);
    EXPECT_EQ(state.basicOn, 0);
    EXPECT_EQ(state.xformerOs, 0);
    EXPECT_EQ(state.soundOff, 0);
    EXPECT_EQ(state.joystickFlag, 0);
    EXPECT_EQ(state.xlitMachine, 0);
    EXPECT_EQ(state.xlitSioFast, 1);
}

TEST_F(ConfigFileTest, FilesReplacedAtStartUp) {
    // The fixed seed gives the same 4096 bytes on each run, as the standard defines the output of
    // mt19937.
    std::mt19937 random(1706);
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>(random() & 0xFF));
    std::string lfOnly;
    // CR is what ends a line, so with LF alone the version text runs on into the lines after it
    // and does not match.
    for (const std::string& line : DefaultLines) lfOnly += line + "\n";
    struct Case {
        const char* name;
        std::string file;
    };
    // The version line must match exactly, down to letter case and trailing blanks. A missing line
    // end is no mismatch: the test above accepts such a file.
    const Case cases[] = {
        {"an outdated version line", crlf(defaultWith(1, "KOLVE Version 1.05"))},
        {"a trailing blank on the version line", crlf(defaultWith(1, "KOLVE Version 1.06 "))},
        {"another letter case", crlf(defaultWith(1, "KOLVE VERSION 1.06"))},
        {"LF-only line ends", lfOnly},
        {"an empty file", ""},
        {"binary garbage", garbage},
        {"one huge line", std::string(100000, 'K')},
        {"a Ctrl-Z inside the version line", "KOLVE Ver\x1Asion 1.06\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = LauncherState{};
        // A path that is not among the defaults, so that a tool path left unset would be noticed.
        state.toolPath[0] = "OLD";
        writeFile(onC("KOLVE.CFG"), c.file);
        clearScreen();
        // A replaced file leads into the editor, which waits for keys. Esc has to be queued
        // beforehand, as startConfiguration returns only after the editor is left.
        type("\x1b");
        startConfiguration();
        // Nothing of the old file survives: the defaults went through the editor.
        expectSettings(DefaultSettings);
        // The status line starts at this spot, so blanks here show that it was cleared before the
        // box was drawn.
        EXPECT_EQ(screenText(1, 1, 10), std::string(10, ' ')) << "nothing beside the box";
        EXPECT_CELLS(27, 2, "KOLVE Configuration Screen", Yellow, Black);
        EXPECT_EQ(configFile(), DefaultFile);
    }
}

TEST_F(ConfigFileTest, FirstStartInAnEmptyFolderWritesTheDefaultFile) {
    clearScreen();
    // Puts text on row 1 first, so that the checks for blanks beside the box have something to
    // find if the screen is not cleared.
    writeText("KOLVE Configuration Test.....");
    writeLineEnd();
    type("\x1b");
    startConfiguration();
    // The single Esc was used up, so the editor really ran and took it.
    EXPECT_EQ(console().keys.size(), 0u);
    // The box stands alone: nothing of the status line beside it.
    EXPECT_CELLS(1, 1, std::string(10, ' '), LightGrey, Black);
    // Columns 69 to 80, the part of the row right of the box.
    EXPECT_CELLS(69, 1, std::string(12, ' '), LightGrey, Black);
    EXPECT_CELLS(18, 7, "C:\\ATARI\\XF\\XFORMER.EXE", LightMagenta, Black);
    EXPECT_CELLS(18, 19, "C:\\ATARI\\IMAGES\\", LightMagenta, Black);
    EXPECT_CELLS(39, 21, "Enabled!", LightMagenta, Black);
    EXPECT_CELLS(39, 22, "XFormer Autodetect!", LightMagenta, Black);

    std::string file = configFile();
    // Twelve line ends make 24 bytes and the texts 137, together 161. The literal size also
    // catches a change to DefaultLines, which the comparison below would follow.
    EXPECT_EQ(file.size(), 161u);
    EXPECT_EQ(file, DefaultFile);
}

TEST_F(ConfigFileTest, FirstStartKeepsWhatTheEditorChanged) {
    // The typed 0100 is saved as the number 100, without its leading zero, and the folder typed in
    // small letters is saved in capitals.
    type("V0100\r5d:\\games\rC\x1b");
    startConfiguration();
    std::vector<std::string> lines = DefaultLines;
    lines[1] = "0";
    lines[2] = "100";
    lines[11] = "D:\\GAMES\\";
    EXPECT_EQ(configFile(), crlf(lines));
}

TEST_F(ConfigFileTest, HostFileInAnyLetterCaseIsFound) {
    // Port 4 differs from the default 2, so the check below passes only if this file was read and
    // not replaced by the defaults.
    writeFile(onC("kolve.cfg"), crlf(defaultWith(4, "4")));
    startConfiguration();
    EXPECT_EQ(state.sio2pcPort, 4);
}

TEST_F(ConfigFileTest, NonNumericIntegerLinesEndTheProgram) {
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"a word where the cable setting belongs", crlf(defaultWith(2, "YES"))},
        {"digits followed by letters", crlf(defaultWith(5, "3X"))},
        {"an empty language line pulls the start directory in as a number",
         crlf(defaultWith(10, ""))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(onC("KOLVE.CFG"), c.file);
        ProgramEnded ended = endOf([] { startConfiguration(); });
        EXPECT_EQ(ended.exitCode, 106);
        // Only the beginning of the report is compared; what follows "at" is left open.
        EXPECT_EQ(ended.report.rfind("Runtime error 106 at ", 0), 0u) << ended.report;
        EXPECT_EQ(configFile(), c.file) << "a failed read changes nothing on disk";
    }
}

// Random bytes after a good start: either read as the rules say, or ended by
// a malformed number; never a crash. Half the files keep good integer lines,
// so that the garbage reaches the text lines and the screen.
TEST_F(ConfigFileTest, GarbageAfterAGoodVersionLineNeverCrashes) {
    int readWhole = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::string file = "KOLVE Version 1.06\r\n";
        if (seed % 2 == 0) file += "1\r\n-1\r\n2\r\n3\r\n";
        // Between 0 and 2999 bytes, so a file may also end right after its good lines.
        std::size_t length = random() % 3000;
        for (std::size_t i = 0; i < length; ++i) file.push_back(static_cast<char>(random() & 0xFF));
        writeFile(onC("KOLVE.CFG"), file);
        state = LauncherState{};
        try {
            startConfiguration();
            ++readWhole;
            // Whatever was read can be shown on the configuration screen.
            drawConfigurationScreen();
        } catch (const ProgramEnded& ended) {
            // The drawing is inside the try as well, so a program end raised there has to pass
            // this check too.
            EXPECT_EQ(ended.exitCode, 106) << "only a malformed number may end the read";
        }
    }
    EXPECT_GT(readWhole, 0) << "no file was read to its end: the texts were never tried";
}

// ---- saveConfiguration ---------------------------------------------------------

TEST_F(ConfigFileTest, SaveWritesTwelveLinesWithCrLf) {
    // Port 7 and the empty second path test that values are written as they stand: the number is
    // not brought into a range, and the empty path keeps its own blank line so that later lines
    // stay in place.
    setSettings({0, 100, 7, 1, "D:\\XF.EXE", "", "D:\\A.EXE", "D:\\X.EXE", 1, 0, "D:\\"});
    saveConfiguration("KOLVE.CFG");
    EXPECT_EQ(configFile(), crlf({"KOLVE Version 1.06", "0", "100", "7", "1", "D:\\XF.EXE", "",
                                  "D:\\A.EXE", "D:\\X.EXE", "1", "0", "D:\\"}));
}

TEST_F(ConfigFileTest, SaveAfterBrowsingElsewhereWritesThatFolderAsLineTwelve) {
    makeDirectory(onC("ATARI/KOLVE"));
    state.homeDirectory = "C:\\ATARI\\KOLVE\\";
    setSettings(DefaultSettings);
    // Has to come after setSettings, which sets the browse directory too and would overwrite it.
    state.browseDirectory = "C:\\ATARI\\GAMES\\ARCADE\\";
    saveConfiguration("C:\\ATARI\\KOLVE\\KOLVE.CFG");
    EXPECT_EQ(readFile(onC("ATARI/KOLVE/KOLVE.CFG")),
              crlf(defaultWith(12, "C:\\ATARI\\GAMES\\ARCADE\\")));

    // The next start opens the browser there.
    ASSERT_EQ(changeDirectory("C:\\ATARI\\KOLVE"), 0);
    // Clears the browse directory from memory, so that the value checked below can only come from
    // the saved file.
    state = LauncherState{};
    startConfiguration();
    EXPECT_EQ(state.browseDirectory, "C:\\ATARI\\GAMES\\ARCADE\\");
}

TEST_F(ConfigFileTest, SaveReplacesTheWholeOldContent) {
    // Much longer than the 161 bytes saved over it, so a file overwritten without being cut would
    // keep a tail of Z.
    writeFile(onC("KOLVE.CFG"), std::string(5000, 'Z'));
    setSettings(DefaultSettings);
    saveConfiguration("KOLVE.CFG");
    EXPECT_EQ(configFile(), DefaultFile);
    // The new file was put in place; nothing is left beside it.
    int entries = 0;
    // directory_iterator leaves out "." and "..", so the saved file alone counts as 1 and a
    // leftover temporary file would make it 2.
    for (const auto& entry : std::filesystem::directory_iterator(driveC())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(ConfigFileTest, SaveIntoAReadOnlyFileEndsAndKeepsTheOldFile) {
    // Port 4 instead of the default 2 makes the old file differ from what is being saved, so that
    // an overwrite would be seen.
    const std::string old = crlf(defaultWith(4, "4"));
    writeFile(onC("KOLVE.CFG"), old);
    // On POSIX, renaming over a file asks for write permission on the folder, not on the file. The
    // save must therefore respect the file's own mode, or putting a new file in place would
    // succeed here.
    chmod(onC("KOLVE.CFG").c_str(), 0444);
    setSettings(DefaultSettings);
    ProgramEnded ended = endOf([] { saveConfiguration("C:\\KOLVE.CFG"); });
    // 5 is the DOS error for access denied; the report writes it with three digits.
    EXPECT_EQ(ended.exitCode, 5);
    EXPECT_EQ(ended.report.rfind("Runtime error 005 at ", 0), 0u) << ended.report;
    EXPECT_EQ(configFile(), old);
}

TEST_F(ConfigFileTest, SaveIntoAMissingFolderEndsWithPathNotFound) {
    setSettings(DefaultSettings);
    ProgramEnded ended = endOf([] { saveConfiguration("C:\\NOWHERE\\KOLVE.CFG"); });
    EXPECT_EQ(ended.exitCode, 3);
    // The failed save must not create the missing folder on the way.
    EXPECT_FALSE(std::filesystem::exists(onC("NOWHERE")));
}

// ---- reloadConfiguration --------------------------------------------------------

class ReloadTest : public ConfigFileTest {
  protected:
    void SetUp() override {
        ConfigFileTest::SetUp();
        makeDirectory(onC("ATARI/KOLVE"));
        state.homeDirectory = "C:\\ATARI\\KOLVE\\";
        // Chosen to differ from the defaults, with the two xlit flags reversed, so that each test
        // can tell what came from memory and what from a file.
        setSettings({1, -1, 2, 3, "T0", "T1", "T2", "T3", 1, 0, "C:\\BROWSED\\"});
    }
};

TEST_F(ReloadTest, ReadsLinesTwoToNineOfTheHomeFile) {
    writeFile(onC("ATARI/KOLVE/KOLVE.CFG"),
              crlf({"ANY FIRST LINE", "0", "100", "4", "1", "D:\\XF.EXE", "D:\\S.COM", "D:\\A.EXE",
                    "D:\\X.EXE", "0", "1", "D:\\FROM FILE\\"}));
    // The current directory's file is not the one reloaded.
    writeFile(onC("KOLVE.CFG"), DefaultFile);
    reloadConfiguration();
    expectSettings(
        {0, 100, 4, 1, "D:\\XF.EXE", "D:\\S.COM", "D:\\A.EXE", "D:\\X.EXE", 1, 0, "C:\\BROWSED\\"});
}

TEST_F(ReloadTest, AFileOfOnlyTheVersionLineGivesZerosAndEmptyPaths) {
    writeFile(onC("ATARI/KOLVE/KOLVE.CFG"), "KOLVE Version 1.06\r\n");
    reloadConfiguration();
    expectSettings({0, 0, 0, 0, "", "", "", "", 1, 0, "C:\\BROWSED\\"});
}

TEST_F(ReloadTest, NoFileInTheHomeDirectoryKeepsTheValuesInMemory) {
    // A good file outside the home directory: the reload must not fall back on it, or the defaults
    // would replace T0 to T3.
    writeFile(onC("KOLVE.CFG"), DefaultFile);
    reloadConfiguration();
    expectSettings({1, -1, 2, 3, "T0", "T1", "T2", "T3", 1, 0, "C:\\BROWSED\\"});
}

TEST_F(ReloadTest, ANonNumericLineEndsTheProgram) {
    writeFile(onC("ATARI/KOLVE/KOLVE.CFG"), crlf(defaultWith(3, "AUTO")));
    ProgramEnded ended = endOf([] { reloadConfiguration(); });
    EXPECT_EQ(ended.exitCode, 106);
}
