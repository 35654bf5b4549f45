/*
 * Start-up's probe is run here against a host folder that plays drive C:. It finds the home
 * directory by looking for KOLVE.EXE in the current folder and then along PATH, completes the
 * start directory, lists the drives and finally reports or creates the database. The tests arrange
 * files, PATH and the current directory first, call the probe, and then compare the shared
 * launcher state, the first screen row and the files on the host.
 */
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "core/launcher_state.h"
#include "database/database.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

// The probe and the database line, as start-up runs them.
void probeAtStartUp() {
    // The probe has to come first: the database is looked for, and if need be created, in the home
    // directory that the probe finds.
    probeEnvironment();
    checkDatabase();
}

// Gives the tests a start directory that already ends in a backslash, so those about other matters
// need not care about it, and small helpers for PATH and for program files.
class EnvironmentProbeTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        state.browseDirectory = "C:\\ATARI\\IMAGES\\";
    }

    // A value without '/' is a DOS list already.
    void setDosPath(const char* list) { setenv("PATH", list, 1); }
    // The two bytes are just content for the file; the probe goes by the name, and nothing here
    // runs the program.
    void putProgram(std::string_view relative) { writeFile(onC(relative), "MZ"); }

  private:
    // PATH belongs to the whole process and the tests overwrite or unset it, so it is held in a
    // ScopedVariable that lives as long as the fixture.
    ScopedVariable path_{"PATH"};
};

TEST_F(EnvironmentProbeTest, HomeDirectoryIsWhereKolveExeIs) {
    struct Case {
        const char* name;
        const char* path;                   // PATH, or null for unset
        std::vector<std::string> programs;  // host paths under C: holding KOLVE.EXE
        const char* current;                // the current directory of C:
        std::string home;
    };
    // Where two folders hold the program, the order of the search decides. In the left-to-right
    // case SECOND is created before FIRST, so the order of creation cannot pass for the order in
    // PATH.
    const Case cases[] = {
        {"the current folder before PATH",
         "C:\\TOOLS\\;D:",
         {"ATARI/KOLVE/KOLVE.EXE", "TOOLS/KOLVE.EXE"},
         "C:\\ATARI\\KOLVE",
         "C:\\ATARI\\KOLVE\\"},
        {"a PATH entry ending in a backslash",
         "C:\\BIN\\;C:\\TOOLS\\",
         {"TOOLS/KOLVE.EXE"},
         "C:\\",
         "C:\\TOOLS\\"},
        {"a PATH entry without one gets a backslash",
         "C:\\BIN;C:\\TOOLS",
         {"TOOLS/KOLVE.EXE"},
         "C:\\ATARI",
         "C:\\TOOLS\\"},
        {"entries are searched from left to right",
         "C:\\FIRST;C:\\SECOND",
         {"SECOND/KOLVE.EXE", "FIRST/KOLVE.EXE"},
         "C:\\",
         "C:\\FIRST\\"},
        {"a small-letter entry is upper-cased",
         "c:\\tools",
         {"TOOLS/KOLVE.EXE"},
         "C:\\",
         "C:\\TOOLS\\"},
        {"a relative entry is taken from the current directory",
         "TOOLS",
         {"ATARI/TOOLS/KOLVE.EXE"},
         "C:\\ATARI",
         "C:\\ATARI\\TOOLS\\"},
        {"a host file in small letters answers to its DOS name",
         "C:\\TOOLS",
         {"TOOLS/kolve.exe"},
         "C:\\",
         "C:\\TOOLS\\"},
        {"not found: the current directory", "C:\\TOOLS", {}, "C:\\ATARI", "C:\\ATARI\\"},
        {"not found in the root", "C:\\TOOLS", {}, "C:\\", "C:\\"},
        {"PATH unset: the current directory", nullptr, {}, "C:\\ATARI", "C:\\ATARI\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one drive, so a KOLVE.EXE or KOLVE.DAT left by the previous case could
        // be found by the next. The folders and programs must be back in place before
        // changeDirectory, which needs its target to exist.
        std::filesystem::remove_all(driveC());
        makeDirectory(onC("ATARI/IMAGES"));
        makeDirectory(onC("TOOLS"));
        for (const std::string& program : c.programs) putProgram(program);
        mapDrives();
        // A null stands for an unset PATH, which is a different case from an empty one, and setenv
        // must not be given a null value.
        if (c.path)
            setDosPath(c.path);
        else
            unsetenv("PATH");
        ASSERT_EQ(changeDirectory(c.current), 0);
        probeAtStartUp();
        EXPECT_EQ(state.homeDirectory.str(), c.home);
        EXPECT_EQ(state.homeDrive, "C:");
        // The file name is joined on without a separator, which works because the home directory
        // ends in a backslash, the root included.
        EXPECT_EQ(state.databasePath.str(), c.home + "KOLVE.DAT");
    }
}

TEST_F(EnvironmentProbeTest, APathEntryEndingInAColonNamesThatDrivesCurrentDirectory) {
    mapDrives("D=" + (root() / "D").string());
    writeFile(root() / "D" / "GAMES" / "KOLVE.EXE", "MZ");
    ASSERT_EQ(changeDirectory("D:\\GAMES"), 0);
    // Makes C: current again while D: keeps \GAMES as its own current directory. With D: current,
    // the program would be found in the current folder and the PATH entry "D:" would prove
    // nothing.
    ASSERT_EQ(changeDirectory("C:"), 0);
    setDosPath("C:\\TOOLS;D:");
    probeAtStartUp();
    EXPECT_EQ(state.homeDirectory, "D:\\GAMES\\");
    EXPECT_EQ(state.homeDrive, "D:");
    EXPECT_EQ(state.databasePath, "D:\\GAMES\\KOLVE.DAT");
}

TEST_F(EnvironmentProbeTest, ADirectoryNamedKolveExeDoesNotCount) {
    makeDirectory(onC("KOLVE.EXE"));
    putProgram("TOOLS/KOLVE.EXE");
    setDosPath("C:\\TOOLS");
    probeAtStartUp();
    EXPECT_EQ(state.homeDirectory, "C:\\TOOLS\\");
}

// A host folder can lie deeper than DOS's 67 characters; the home directory
// keeps it whole, so the database lands where the program is.
TEST_F(EnvironmentProbeTest, ALongHomeDirectoryIsKeptWhole) {
    std::string host = "ATARI";
    std::string dos = "C:\\ATARI";
    for (int level = 0; level < 12; ++level) {
        // Starting at 10 keeps the numbers at two digits, so each name has seven characters and is
        // a DOS name already. Twelve levels of 8 characters after the 8 of C:\ATARI make 104.
        host += "/LEVEL" + std::to_string(10 + level);
        dos += "\\LEVEL" + std::to_string(10 + level);
    }
    ASSERT_GT(dos.size(), 90u);
    putProgram(host + "/KOLVE.EXE");

    setDosPath(dos.c_str());
    probeAtStartUp();
    EXPECT_EQ(state.homeDirectory.str(), dos + "\\");
    EXPECT_TRUE(std::filesystem::exists(onC(host + "/KOLVE.DAT")));

    // Second way to the same home: PATH now leads to a folder without the program, so the long
    // path has to come from the current directory instead.
    ASSERT_EQ(changeDirectory(dos), 0);
    setDosPath("C:\\TOOLS");
    probeAtStartUp();
    EXPECT_EQ(state.homeDirectory.str(), dos + "\\");
}

// The same completion as for a folder typed in the editor, but applied to the value already in the
// state. The empty entry again gives a lone backslash as both directory and drive.
TEST_F(EnvironmentProbeTest, StartDirectoryEndsWithABackslash) {
    struct Case {
        const char* name;
        const char* read;
        const char* directory;
        const char* drive;
    };
    const Case cases[] = {
        {"one is added", "C:\\ATARI\\IMAGES", "C:\\ATARI\\IMAGES\\", "C:"},
        {"one already there stays single", "D:\\GAMES\\", "D:\\GAMES\\", "D:"},
        {"empty becomes the root of the current drive", "", "\\", "\\"},
        {"a bare drive", "E:", "E:\\", "E:"},
    };
    setDosPath("C:\\TOOLS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.browseDirectory = c.read;
        probeAtStartUp();
        EXPECT_EQ(state.browseDirectory, c.directory);
        EXPECT_EQ(state.browseDrive, c.drive);
    }
}

TEST_F(EnvironmentProbeTest, DrivesThatAnswerAreListedAndTheHighestStaysCurrent) {
    // E:'s host folder is missing: a drive without a disc still counts.
    mapDrives("D=" + (root() / "D").string() + ";E=" + (root() / "MISSING").string());
    makeDirectory(root() / "D");
    setDosPath("C:\\TOOLS");
    // Marks left over from before, for drives 1 and 26, which do not answer here. The probe must
    // clear them, not just set the drives it finds.
    state.driveExists[1] = 1;
    state.driveExists[26] = 1;
    probeAtStartUp();
    EXPECT_EQ(state.driveLetters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Drives count from 1 for A:, so 3 to 5 are C:, D: and E:. The letter string above lists the
    // whole alphabet whichever drives answer.
    for (int drive = 1; drive <= 26; ++drive) {
        SCOPED_TRACE(drive);
        EXPECT_EQ(state.driveExists[static_cast<std::size_t>(drive)],
                  drive >= 3 && drive <= 5 ? 1 : 0);
    }
    EXPECT_EQ(currentDrive(), 5);
    EXPECT_EQ(state.homeDirectory, "C:\\") << "the home is found before the drives are probed";
}

TEST_F(EnvironmentProbeTest, DatabasePresentReportsOkAndKeepsTheLastColumns) {
    writeFile(onC("KOLVE.DAT"), "HEADER\r");
    setDosPath("C:\\TOOLS");
    put(1, 1, std::string(80, '*'), Yellow);
    // Four different letters in another colour show that columns 77 to 80 are kept as they were,
    // text and colour alike.
    put(77, 1, "WXYZ", LightBlue);
    probeAtStartUp();
    EXPECT_CELLS(1, 1, "KOLVE Database file......... OK!", LightGrey, Black);
    // The report takes 32 columns, and 44 blanks after it reach column 76. In the missing-file
    // test the longer text takes 58, so 18 blanks reach the same column.
    EXPECT_CELLS(33, 1, std::string(44, ' '), LightGrey, Black);
    EXPECT_CELLS(77, 1, "WXYZ", LightBlue, Black);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorRow(), 2);
    // An existing file is left byte for byte as it was.
    EXPECT_EQ(readFile(onC("KOLVE.DAT")), "HEADER\r");
}

TEST_F(EnvironmentProbeTest, DatabaseMissingIsCreatedInTheHomeDirectory) {
    putProgram("ATARI/KOLVE/KOLVE.EXE");
    setDosPath("C:\\ATARI\\KOLVE\\");
    put(1, 1, std::string(80, '*'), Yellow);
    probeAtStartUp();
    EXPECT_CELLS(1, 1, "KOLVE Database file......... Not found: Creating new file!", LightGrey,
                 Black);
    EXPECT_CELLS(59, 1, std::string(18, ' '), LightGrey, Black);
    EXPECT_CELLS(77, 1, "****", Yellow, Black);
    EXPECT_FALSE(readFile(onC("ATARI/KOLVE/KOLVE.DAT")).empty());
    // The current folder here is the root, not the home, so a file in the root would mean that the
    // wrong folder was used.
    EXPECT_FALSE(std::filesystem::exists(onC("KOLVE.DAT")));
}

TEST_F(EnvironmentProbeTest, ADirectoryNamedKolveDatCountsAsMissing) {
    makeDirectory(onC("KOLVE.DAT"));
    setDosPath("C:\\TOOLS");
    // The report is written before the file is created, so it can be read from the screen even
    // when the creation ends the program.
    try {
        probeAtStartUp();
    } catch (const ProgramEnded&) {
        // Creating it over the directory fails with the numbered report.
    }
    EXPECT_EQ(screenText(30, 1, 29), "Not found: Creating new file!");
}

// The first start of a fresh installation: the configuration through the
// editor in the current folder, then the database beside the program.
TEST_F(EnvironmentProbeTest, FirstStartCreatesBothFiles) {
    putProgram("ATARI/KOLVE/KOLVE.EXE");
    ASSERT_EQ(changeDirectory("C:\\ATARI\\KOLVE"), 0);
    setDosPath("C:\\DOS");
    clearScreen();
    writeText("KOLVE Configuration Test.....");
    writeLineEnd();
    // With no KOLVE.CFG in the current folder startConfiguration opens the editor, and this Esc
    // closes it at once so that the starting values are saved.
    type("\x1b");
    startConfiguration();
    probeAtStartUp();
    // An exact size: a starting value that becomes longer or shorter changes it.
    EXPECT_EQ(readFile(onC("ATARI/KOLVE/KOLVE.CFG")).size(), 161u);
    EXPECT_TRUE(std::filesystem::exists(onC("ATARI/KOLVE/KOLVE.DAT")));
    EXPECT_CELLS(1, 1, "KOLVE Database file......... Not found: Creating new file!", LightGrey,
                 Black);
    EXPECT_EQ(state.homeDirectory, "C:\\ATARI\\KOLVE\\");
    EXPECT_EQ(state.browseDirectory, "C:\\ATARI\\IMAGES\\");
    EXPECT_EQ(state.browseDrive, "C:");
}

// Started through PATH from another folder: start-up uses the current
// folder's file; Z finds none at home and works on the values in memory.
TEST_F(EnvironmentProbeTest, StartedElsewhereZBeforeTheFirstSaveKeepsTheValues) {
    putProgram("ATARI/KOLVE/KOLVE.EXE");
    makeDirectory(onC("WORK"));
    // After the version come the cable flag 0, the cable value 5, the SIO2PC port 4 and the modem
    // port 1, then the four tool paths, two more values and the start folder.
    writeFile(
        onC("WORK/KOLVE.CFG"),
        "KOLVE Version 1.06\r\n0\r\n5\r\n4\r\n1\r\nA\r\nB\r\nC\r\nD\r\n1\r\n0\r\nC:\\WORK\\\r\n");
    ASSERT_EQ(changeDirectory("C:\\WORK"), 0);
    setDosPath("C:\\ATARI\\KOLVE");
    startConfiguration();
    probeAtStartUp();
    EXPECT_EQ(state.homeDirectory, "C:\\ATARI\\KOLVE\\");

    reloadConfiguration();
    EXPECT_EQ(state.cableEnabled, 0);
    EXPECT_EQ(state.cableValue, 5);
    EXPECT_EQ(state.sio2pcPort, 4);
    EXPECT_EQ(state.modemPort, 1);
    EXPECT_EQ(state.toolPath[3], "D");

    saveConfiguration(std::string(state.homeDirectory.view()) + "KOLVE.CFG");
    // Equal bytes show that loading the file, a reload that finds nothing and saving again lose or
    // reformat nothing.
    EXPECT_EQ(readFile(onC("ATARI/KOLVE/KOLVE.CFG")), readFile(onC("WORK/KOLVE.CFG")));
}
