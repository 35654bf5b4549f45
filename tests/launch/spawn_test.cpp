#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "database/database.h"
#include "launch/launch.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dos/fault_hook.h"
#include "shell/shell.h"
#include "tests/launch/launch_fixture.h"
#include "tests/launch/stand_in_tool.h"

namespace fs = std::filesystem;

namespace {

// Bytes an emulator would care about: the header, NUL, 1Ah and a line end.
const std::string GameBytes = std::string("\x96\x02\x80\x16\x80\x00", 6) + "\x1A\r\nlevel 1";
const std::string DosBytes = std::string("\x96\x02\x00\x05\x80\x00", 6) + "DOS 2.5";

class SpawnTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        ::unsetenv("COMSPEC");
        makeDirectory(driveD() / "GAMES");
        mapDrives("D=" + driveD().string());
        makeDirectory(onC("ATARI/KOLVE"));
        makeDirectory(onC("STAGE"));
        setFreshStart();
        state.homeDirectory = "C:\\ATARI\\KOLVE\\";
        state.homeDrive = "C:";
        state.databasePath = "C:\\ATARI\\KOLVE\\KOLVE.DAT";
        state.browseDirectory = "D:\\GAMES\\";
        state.browseDrive = "D:";
        state.toolPath[3] = "C:\\TOOLS\\XL\\XLIT.EXE";
        writeFile(driveD() / "GAMES/GAME.ATR", GameBytes);
        writeFile(driveD() / "GAMES/DOS.ATR", DosBytes);
        // KOLVE is rarely at home when a key launches: the drive probe
        // leaves the last drive current.
        ASSERT_EQ(changeDirectory("D:\\"), 0);
    }

    fs::path driveD() const { return root() / "D"; }
    fs::path record() const { return root() / "record.txt"; }

    void writeTool(const fs::path& host, std::string_view more = "") {
        ASSERT_TRUE(writeStandInTool(host, record(), root(), more)) << host;
    }

    // The single run since the last look, or a failure.
    ToolRun onlyRun() {
        std::vector<ToolRun> all = readToolRuns(record());
        fs::remove(record());
        EXPECT_EQ(all.size(), 1u) << "runs of a stand-in tool";
        return all.empty() ? ToolRun{} : all.front();
    }

    static bool same(const std::string& a, const fs::path& b) {
        std::error_code ignored;
        return fs::equivalent(a, b, ignored);
    }

    // Every kolve?.atr, in any case, left in a host folder.
    static std::vector<std::string> stagedCopiesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            if (name.size() == 10 && name.compare(0, 5, "kolve") == 0 &&
                name.compare(6, 4, ".atr") == 0)
                names.push_back(name);
        }
        return names;
    }

    // The launch left KOLVE at home, its cursor hidden, the terminal its own.
    void expectBackHome(std::string_view homeDirectory = "C:\\ATARI\\KOLVE") {
        EXPECT_EQ(currentDrive(), 3);
        EXPECT_EQ(currentDirectory(), homeDirectory);
        EXPECT_EQ(screenModel().cursorShape, CursorHidden);
        EXPECT_EQ(console().leaves, console().resumes);
    }

    // Text that runs on over the ends of rows.
    std::string screenFrom(int column, int row, std::size_t length) {
        std::string text;
        for (; text.size() < length && row <= ScreenRows; ++row, column = 1)
            text += screenText(column, row, ScreenColumns + 1 - column);
        return text.substr(0, length);
    }

    void launch(Tool tool) {
        screenModel().cursorShape = CursorNormal;
        launchTool(tool);
    }

  private:
    ScopedVariable comspec_{"COMSPEC"};
};

struct ToolCase {
    const char* name;
    Tool tool;
    const char* hostTool;
    SlotList slots;
    std::vector<std::string> arguments;
    std::string tail;
};

const ToolCase toolCases[] = {
    {"PC XFormer",
     ToolXformer,
     "ATARI/XF/XFORMER.EXE",
     {"GAME.ATR", "Physical!"},
     {"-A", "-N", "-8", "-S", "-J", "-C3", "-X", "D:\\GAMES\\GAME.ATR", "D2:", "!!", "!!", "!!",
      "!!", "!!", "!!"},
     "-A -N -8 -S -J -C3 -X D:\\GAMES\\GAME.ATR D2: !! !! !! !! !! !! "},
    {"SIO2PC",
     ToolSio2pc,
     "ATARI/SIO2PC/SIO2PC2.COM",
     {"GAME.ATR", "", "DOS.ATR"},
     {"2", "-l1D:\\GAMES\\GAME.ATR/P", "-l3D:\\GAMES\\DOS.ATR/P"},
     "2  -l1D:\\GAMES\\GAME.ATR/P  -l3D:\\GAMES\\DOS.ATR/P "},
    {"A.P.E",
     ToolApe,
     "ATARI/APE/APE107.EXE",
     {"GAME.ATR", "SPARTA.PRO"},
     {"/I1D:\\GAMES\\GAME.ATR", "/I2D:\\GAMES\\SPARTA.PRO"},
     "/I1D:\\GAMES\\GAME.ATR /I2D:\\GAMES\\SPARTA.PRO "},
};

TEST_F(SpawnTest, EachToolRunsInTheBrowseDirectoryWithItsTail) {
    for (const ToolCase& c : toolCases) {
        SCOPED_TRACE(c.name);
        writeTool(onC(c.hostTool));
        fillSlots(c.slots, "D:\\GAMES\\");
        launch(c.tool);

        ToolRun run = onlyRun();
        EXPECT_TRUE(same(run.program, onC(c.hostTool))) << run.program;
        EXPECT_EQ(run.arguments, c.arguments);
        EXPECT_EQ(run.tail, c.tail);
        EXPECT_TRUE(same(run.directory, driveD() / "GAMES")) << run.directory;
        EXPECT_EQ(screenText(1, 1, 80), std::string(80, ' '));
        std::string spawning = "Spawning: " + state.launchProgram.str() + " " + c.tail;
        EXPECT_EQ(screenFrom(1, 2, spawning.size()), spawning);
        EXPECT_EQ(cell(1, 2).fg, White);
        expectBackHome();
        ASSERT_EQ(changeDirectory("D:\\"), 0);
    }
    EXPECT_EQ(console().leaves, 3);
}

// Eight drives from an ordinary folder: a tail past 255 characters, which a
// program on the host receives whole, with nothing to read before it runs.
TEST_F(SpawnTest, EightDrivesReachAHostToolWhole) {
    writeTool(onC("ATARI/XF/XFORMER.EXE"));
    SlotList labels = {"ARCHON1.ATR",  "BOULDER2.ATR", "CAVERNS3.ATR", "DROPZON4.ATR",
                       "ENCOUNT5.ATR", "FORTWAR6.ATR", "GATEWAY7.ATR", "HARDHAT8.ATR"};
    const std::string folder = "D:\\COLLECTN\\ARCADE\\";
    fillSlots(labels, folder);
    launch(ToolXformer);

    std::vector<std::string> expected = {"-A", "-N", "-8", "-S", "-J", "-C3", "-X"};
    for (std::string_view label : labels) expected.push_back(folder + std::string(label));
    ASSERT_GT(state.launchArguments.size(), 255u);
    ToolRun run = onlyRun();
    EXPECT_EQ(run.arguments, expected);
    EXPECT_EQ(run.tail, state.launchArguments.view());
    EXPECT_TRUE(run.tail.ends_with("HARDHAT8.ATR ")) << run.tail;
    EXPECT_EQ(console().reads, 0) << "no notice waits for a key";
    expectBackHome();
}

// SIO2PC's command line has D1: to D4:; what is mounted past them is not
// handed over, and the user reads which before the tool starts.
TEST_F(SpawnTest, SioToPcSaysWhichMountedDrivesItDoesNotTake) {
    writeTool(onC("ATARI/SIO2PC/SIO2PC2.COM"));
    fillSlots({"GAME.ATR", "", "", "", "DOS.ATR", "", "Physical!", ""}, "D:\\GAMES\\");
    type("k");
    launch(ToolSio2pc);
    EXPECT_EQ(onlyRun().arguments, (std::vector<std::string>{"2", "-l1D:\\GAMES\\GAME.ATR/P"}));
    EXPECT_CELLS(1, 3, "Not taken by SIO2PC (D1: to D4: only): D5: D7:  Press any key.", Yellow,
                 Black);
    EXPECT_EQ(console().reads, 1) << "the notice waited for its key";
    expectBackHome();

    ASSERT_EQ(changeDirectory("D:\\"), 0);
    fillSlots({"GAME.ATR", "", "", "DOS.ATR"}, "D:\\GAMES\\");
    launch(ToolSio2pc);
    onlyRun();
    for (int row = 1; row <= ScreenRows; ++row)
        EXPECT_EQ(screenRow(row).find("Not taken"), std::string::npos) << "row " << row;
    EXPECT_EQ(console().reads, 1) << "nothing left out: nothing to read";
}

// A root is entered with its backslash: "CD D:" alone would leave the tool
// in whatever directory D: had, and KOLVE away from a home in a root.
TEST_F(SpawnTest, DriveRootsAreEnteredThemselves) {
    writeTool(onC("ATARI/XF/XFORMER.EXE"));
    state.browseDirectory = "D:\\";
    state.homeDirectory = "C:\\";
    ASSERT_EQ(changeDirectory("C:\\ATARI"), 0);
    ASSERT_EQ(changeDirectory("D:\\GAMES"), 0);
    launch(ToolXformer);
    ToolRun run = onlyRun();
    EXPECT_TRUE(same(run.directory, driveD())) << run.directory;
    expectBackHome("C:\\");
}

// The main loop's F1: the tool runs, the main screen comes back as it was,
// with the catalogue it had, though the tool made a new image.
TEST_F(SpawnTest, TheMainScreenComesBackWithTheSameCatalogue) {
    writeTool(onC("ATARI/XF/XFORMER.EXE"), ": > NEW.ATR");
    createDatabase();
    buildCatalogue();
    std::vector<std::string> names;
    for (int row = 1; row <= state.entryCount; ++row)
        names.push_back(state.catalogue[row].name.str());
    ASSERT_NE(std::find(names.begin(), names.end(), "GAME.ATR"), names.end());
    state.listCursor = static_cast<std::int32_t>(std::find(names.begin(), names.end(), "GAME.ATR") -
                                                 names.begin() + 1);
    dispatchKey(characterKey('1'));
    fullRedraw();
    ScreenModel before = screenModel();

    dispatchKey(extendedKey(ScanF1));

    EXPECT_EQ(onlyRun().arguments.at(7), "D:\\GAMES\\GAME.ATR");
    EXPECT_TRUE(fs::exists(driveD() / "GAMES/NEW.ATR"));
    ASSERT_EQ(state.entryCount, static_cast<int>(names.size()));
    for (int row = 1; row <= state.entryCount; ++row)
        EXPECT_EQ(state.catalogue[row].name.view(), names[row - 1]) << row;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            ASSERT_EQ(cell(column, row), before.at(column, row))
                << "column " << column << ", row " << row;
    expectBackHome();
}

// Whatever becomes of a tool that ran, KOLVE goes on at home with its
// screen as it was; the caller's redraw brings the main screen back.
TEST_F(SpawnTest, AToolThatFailsLeavesKolveRunning) {
    struct BadCase {
        const char* name;
        const char* script;
    };
    const BadCase badCases[] = {
        {"failing", "#!/bin/sh\nexit 3\n"},
        {"crashing", "#!/bin/sh\nkill -SEGV $$\n"},
        {"killed", "#!/bin/sh\nkill -KILL $$\n"},
    };
    for (const BadCase& c : badCases) {
        SCOPED_TRACE(c.name);
        writeFile(onC("ATARI/XF/XFORMER.EXE"), c.script);
        ASSERT_EQ(::chmod(onC("ATARI/XF/XFORMER.EXE").c_str(), 0755), 0);
        fillSlots({"GAME.ATR"}, "D:\\GAMES\\");
        launch(ToolXformer);
        EXPECT_EQ(screenText(1, 2, 33), "Spawning: C:\\ATARI\\XF\\XFORMER.EXE");
        EXPECT_EQ(screenRow(4), std::string(80, ' ')) << "nothing to say";
        EXPECT_EQ(console().reads, 0);
        expectBackHome();
    }
}

// A tool that cannot be started says so under the "Spawning:" line, waits
// for a key and comes back; XLiT! says it where its screen is left.
TEST_F(SpawnTest, AToolThatCannotStartSaysWhyAndWaitsForAKey) {
    const fs::path xformer = onC("ATARI/XF/XFORMER.EXE");
    struct CannotCase {
        const char* name;
        Tool tool;
        std::function<void()> prepare;
        int row;  // below the two rows of "Spawning: " and XFormer's tail
        std::string line;
    };
    const CannotCase cannotCases[] = {
        {"a missing tool", ToolXformer, [] {}, 4,
         "Cannot start C:\\ATARI\\XF\\XFORMER.EXE: not found.  Press any key."},
        {"a file without a run bit that is no DOS program", ToolXformer,
         [&] {
             writeFile(xformer, "#!/bin/sh\nexit 0\n");
             ::chmod(xformer.c_str(), 0644);
         },
         4, "Cannot start C:\\ATARI\\XF\\XFORMER.EXE: not a program.  Press any key."},
        {"a folder at the tool path", ToolXformer, [&] { makeDirectory(xformer); }, 4,
         "Cannot start C:\\ATARI\\XF\\XFORMER.EXE: not a program.  Press any key."},
        {"a script whose interpreter is missing", ToolXformer,
         [&] {
             writeFile(xformer, "#!/nowhere/sh\n");
             ::chmod(xformer.c_str(), 0755);
         },
         4, "Cannot start C:\\ATARI\\XF\\XFORMER.EXE: not a program.  Press any key."},
        {"a DOS program without DOSBox", ToolXformer,
         [&] {
             writeFile(xformer, std::string("MZ\x90\0", 4));
             ::setenv("KOLVE_DOSBOX", (root() / "no-dosbox").c_str(), 1);
         },
         4, "Cannot start C:\\ATARI\\XF\\XFORMER.EXE: DOSBox is not installed.  Press any key."},
        {"XLiT! without its ATARI.EXE", ToolXlit, [] {}, 5,
         "Cannot start C:\\TOOLS\\XL\\ATARI.EXE: not found.  Press any key."},
    };
    makeDirectory(onC("TOOLS/XL"));
    for (const CannotCase& c : cannotCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(xformer);
        c.prepare();
        fillSlots({"GAME.ATR"}, "D:\\GAMES\\");
        type("b");
        launch(c.tool);
        ::unsetenv("KOLVE_DOSBOX");

        std::string shown = screenFrom(1, c.row, c.line.size());
        EXPECT_EQ(shown, c.line);
        EXPECT_EQ(cell(1, c.row).fg, LightRed);
        EXPECT_TRUE(console().keys.empty()) << "the key was read";
        EXPECT_FALSE(fs::exists(record())) << "nothing ran";
        EXPECT_EQ(stagedCopiesIn(onC("TOOLS/XL")), std::vector<std::string>{});
        expectBackHome();
    }
}

// DOS runs a program path of 79 characters. A DOS tool at a longer one is
// not started at the path cut there, which names another DOS program.
TEST_F(SpawnTest, ADosToolWhosePathIsOver79CharactersIsNotStarted) {
    std::string folder = "C:";
    for (int i = 0; i < 8; ++i) folder += "\\FOLDER0" + std::to_string(i);
    const std::string tool = folder + "\\XFORMER.EXE";
    ASSERT_EQ(tool.size(), 86u);
    const fs::path host =
        onC("FOLDER00/FOLDER01/FOLDER02/FOLDER03/FOLDER04/FOLDER05/FOLDER06/FOLDER07");
    writeFile(host / "XFORMER.EXE", std::string("MZ\x90\0", 4));
    writeFile(host / "XFOR", std::string("MZ\x90\0", 4));
    ASSERT_EQ(tool.substr(0, 79), folder + "\\XFOR");
    writeTool(root() / "dosbox");
    ::setenv("KOLVE_DOSBOX", (root() / "dosbox").c_str(), 1);
    state.toolPath[ToolXformer] = tool;
    fillSlots({"GAME.ATR"}, "D:\\GAMES\\");
    type("b");
    launch(ToolXformer);
    ::unsetenv("KOLVE_DOSBOX");

    EXPECT_EQ(noticeFrom(4),
              "Cannot start " + tool +
                  ": a DOS program's path has at most 79 characters.  Press any key.");
    EXPECT_EQ(cell(1, 4).fg, LightRed);
    EXPECT_TRUE(console().keys.empty()) << "the key was read";
    EXPECT_FALSE(fs::exists(record())) << "DOSBox ran";
    expectBackHome();
}

// A notice too long for a row goes on at its last blank (left out) or
// backslash (kept) before column 80, never inside a word or a folder's
// name; a word longer than a row is cut at column 79.
TEST_F(SpawnTest, ANoticeGoesOnAtABlankOrABackslashBeforeColumn80) {
    const std::string folder = "C:\\ATARI\\IMAGES\\TOSEC\\GAMES\\XL-XLIT\\";
    struct WrapCase {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    };
    const WrapCase cases[] = {
        {"a short notice",
         "Press any key to return to KOLVE",
         {"Press any key to return to KOLVE"}},
        {"XLiT!'s copy kept beside a read-only image",
         "D1: " + folder + "GAME.ATR is read-only; XLiT!'s changes are in " + folder +
             "GAME-X~1.ATR (GAME-XLIT.ATR)",
         {"D1: C:\\ATARI\\IMAGES\\TOSEC\\GAMES\\XL-XLIT\\GAME.ATR is read-only; XLiT!'s changes",
          "are in C:\\ATARI\\IMAGES\\TOSEC\\GAMES\\XL-XLIT\\GAME-X~1.ATR (GAME-XLIT.ATR)"}},
        {"a path without blanks goes on after a backslash",
         "C:\\" + std::string(70, 'A') + "\\" + std::string(20, 'B') + "\\GAME.ATR",
         {"C:\\" + std::string(70, 'A') + "\\", std::string(20, 'B') + "\\GAME.ATR"}},
        {"a word longer than a row is cut",
         std::string(100, 'W') + " end",
         {std::string(79, 'W'), std::string(21, 'W') + " end"}},
        {"the two blanks before Press any key",
         "Cannot start " + folder + "TOOLS\\XFORMER.EXE: DOSBox is not installed.  Press any key.",
         {"Cannot start C:\\ATARI\\IMAGES\\TOSEC\\GAMES\\XL-XLIT\\TOOLS\\XFORMER.EXE: DOSBox is",
          "not installed.  Press any key."}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        gotoXY(1, 2);
        writeText("Spawning: the tool");
        writeNotice(c.text, Yellow);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const int row = 3 + static_cast<int>(i);
            EXPECT_EQ(screenRow(row), c.rows[i] + std::string(80 - c.rows[i].size(), ' '))
                << "row " << row;
            EXPECT_EQ(cell(1, row).fg, Yellow);
        }
        EXPECT_EQ(screenRow(3 + static_cast<int>(c.rows.size())), std::string(80, ' '));
    }

    // At the bottom the screen moves up a row for each row of the notice.
    clearScreen();
    gotoXY(1, 25);
    writeText("last");
    writeNotice(cases[1].text, Yellow);
    EXPECT_EQ(screenText(1, 23, 4), "last");
    EXPECT_EQ(screenText(1, 24, 3), "D1:");
    EXPECT_EQ(screenText(1, 25, 7), "are in ");
}

// F1 through the key loop: the notice, the key, and the main screen again.
TEST_F(SpawnTest, TheMainScreenComesBackAfterAToolThatCannotStart) {
    createDatabase();
    buildCatalogue();
    fullRedraw();
    ScreenModel before = screenModel();
    type("x");
    state.lastKey = '@';
    state.lastScan = ScanF1;
    dispatchKey(extendedKey(ScanF1));
    EXPECT_TRUE(console().keys.empty());
    EXPECT_EQ(state.lastScan, ScanF1) << "the key that was read is not a command";
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            ASSERT_EQ(cell(column, row), before.at(column, row))
                << "column " << column << ", row " << row;
    expectBackHome();
}

TEST_F(SpawnTest, AnImageDeletedAfterMountingIsStillHandedOver) {
    writeTool(onC("ATARI/XF/XFORMER.EXE"));
    writeTool(onC("TOOLS/XL/ATARI.EXE"));
    fillSlots({"GAME.ATR"}, "D:\\GAMES\\");
    fs::remove(driveD() / "GAMES/GAME.ATR");

    launch(ToolXformer);
    EXPECT_EQ(onlyRun().arguments.at(7), "D:\\GAMES\\GAME.ATR");

    launch(ToolXlit);
    ToolRun run = onlyRun();
    EXPECT_EQ(run.arguments.at(0), "kolve1.atr");
    EXPECT_TRUE(run.files.empty()) << "nothing to copy";
    expectBackHome();
}

// The name a DOS directory search gives a host file cannot split into
// several arguments, and nothing in it is ever run.
TEST_F(SpawnTest, ImageNamesCannotAddArgumentsOrRunAnything) {
    writeFile(driveD() / "GAMES/Pitfall II $(touch PWNED) ; touch PWNED.atr", GameBytes);
    writeTool(onC("ATARI/APE/APE107.EXE"));
    SearchRec rec;
    std::string name;
    for (int status = findFirst("D:\\GAMES\\*.ATR", AttrArchive, rec); status == 0;
         status = findNext(rec))
        if (rec.name != "GAME.ATR" && rec.name != "DOS.ATR") name = rec.name;
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.find(' '), std::string::npos);
    fillSlots({name.c_str()}, "D:\\GAMES\\");

    launch(ToolApe);
    ToolRun run = onlyRun();
    EXPECT_EQ(run.arguments, std::vector<std::string>{"/I1D:\\GAMES\\" + name});
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root()))
        EXPECT_NE(entry.path().filename(), "PWNED") << entry.path();
}

// XLiT! runs as ATARI.EXE in its own directory, whatever the configured
// name, on copies of D1: to D4:; every kolve?.atr there goes afterwards.
TEST_F(SpawnTest, XlitRunsOnStagedCopiesThatGoAfterwards) {
    fs::path xl = onC("TOOLS/XL");
    writeTool(xl / "ATARI.EXE");
    writeTool(xl / "XLIT.EXE");
    writeFile(xl / "kolveX.atr", "not ours");
    writeFile(xl / "KEEP.ATR", "kept");
    writeFile(driveD() / "GAMES/OTHER.ATR", "other");
    fillSlots({"GAME.ATR", "Physical!", "DOS.ATR", "", "OTHER.ATR"}, "D:\\GAMES\\");

    launch(ToolXlit);

    ToolRun run = onlyRun();
    EXPECT_TRUE(same(run.program, xl / "ATARI.EXE")) << run.program;
    EXPECT_EQ(run.arguments, (std::vector<std::string>{"kolve1.atr", "kolve2.atr", "kolve3.atr",
                                                       "kolve4.atr", "-nobasic", "-noxe"}));
    EXPECT_EQ(run.tail, "kolve1.atr kolve2.atr kolve3.atr kolve4.atr -nobasic -noxe ");
    EXPECT_TRUE(same(run.directory, xl)) << run.directory;
    EXPECT_EQ(run.files, (std::vector<std::string>{"kolve1.atr", "kolve3.atr", "kolveX.atr"}));
    EXPECT_EQ(readFile(root() / "seen1.atr"), GameBytes);
    EXPECT_EQ(readFile(root() / "seen3.atr"), DosBytes);

    EXPECT_EQ(stagedCopiesIn(xl), std::vector<std::string>{});
    EXPECT_EQ(readFile(xl / "KEEP.ATR"), "kept");
    EXPECT_TRUE(fs::exists(xl / "XLIT.EXE"));
    EXPECT_EQ(state.launchProgram.view(), "ATARI.EXE");
    // The copies' messages were black on black and are blanked again.
    for (int row = 1; row <= ScreenRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(screenRow(row), std::string(80, ' '));
    }
    EXPECT_EQ(cell(1, 10).fg, White);
    expectBackHome();
}

// What XLiT! writes to a copy is kept: over the image when it can take it,
// else beside it under a free name, with a notice that says where.
TEST_F(SpawnTest, XlitsWritesAreKept) {
    const fs::path games = driveD() / "GAMES";
    const fs::path xl = onC("TOOLS/XL");
    const std::string xfdBytes = std::string(256, '\x11') + "raw sectors";
    struct WriteCase {
        const char* name;
        SlotList slots;
        std::function<void()> prepare;
        std::string script;  // run by the stand-in XLiT! in its folder
        std::vector<std::pair<std::string, std::string>> files;  // under games: name, bytes
        std::string notice;  // before the kept copy's DOS name; empty: none
        std::string kept;    // the kept copy's host name under games
    };
    const WriteCase writeCases[] = {
        {"a changed ATR goes back, an unchanged one stays as it was",
         {"GAME.ATR", "", "DOS.ATR"},
         [] {},
         "printf 'SAVED' >> kolve3.atr",
         {{"GAME.ATR", GameBytes}, {"DOS.ATR", DosBytes + "SAVED"}},
         "",
         ""},
        {"what XLiT! saved to kolve1.atr lands in D1's image",
         {"GAME.ATR"},
         [] {},
         "printf 'SAVED' >> kolve1.atr",
         {{"GAME.ATR", GameBytes + "SAVED"}},
         "",
         ""},
        {"a copy written with the same bytes is unchanged",
         {"GAME.ATR"},
         [] {},
         "cp kolve1.atr again; cat again > kolve1.atr; rm again",
         {{"GAME.ATR", GameBytes}},
         "",
         ""},
        {"a read-only ATR keeps it beside",
         {"GAME.ATR"},
         [&] { ::chmod((games / "GAME.ATR").c_str(), 0444); },
         "printf 'SAVED' >> kolve1.atr",
         {{"GAME.ATR", GameBytes}, {"GAME-XLIT.ATR", GameBytes + "SAVED"}},
         "D1: D:\\GAMES\\GAME.ATR is read-only; XLiT!'s changes are in D:\\GAMES\\",
         "GAME-XLIT.ATR"},
        {"an XFD staged as kolve2.atr keeps it beside",
         {"", "DEMO.XFD"},
         [&] { writeFile(games / "DEMO.XFD", xfdBytes); },
         "printf 'SAVED' >> kolve2.atr",
         {{"DEMO.XFD", xfdBytes}, {"DEMO-XLIT.ATR", xfdBytes + "SAVED"}},
         "D2: D:\\GAMES\\DEMO.XFD is no ATR image; XLiT!'s changes are in D:\\GAMES\\",
         "DEMO-XLIT.ATR"},
        {"a name that is taken gives the next",
         {"GAME.ATR"},
         [&] {
             ::chmod((games / "GAME.ATR").c_str(), 0444);
             writeFile(games / "GAME-XLIT.ATR", "an older one");
         },
         "printf 'SAVED' >> kolve1.atr",
         {{"GAME-XLIT.ATR", "an older one"}, {"GAME-XLIT2.ATR", GameBytes + "SAVED"}},
         "D1: D:\\GAMES\\GAME.ATR is read-only; XLiT!'s changes are in D:\\GAMES\\",
         "GAME-XLIT2.ATR"},
        {"an image written meanwhile keeps both changes",
         {"GAME.ATR"},
         [] {},
         "printf 'SAVED' >> kolve1.atr; printf 'OTHER' >> '" + (games / "GAME.ATR").string() + "'",
         {{"GAME.ATR", GameBytes + "OTHER"}, {"GAME-XLIT.ATR", GameBytes + "SAVED"}},
         "D1: D:\\GAMES\\GAME.ATR changed meanwhile; XLiT!'s changes are in D:\\GAMES\\",
         "GAME-XLIT.ATR"},
    };
    for (const WriteCase& c : writeCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(games);
        makeDirectory(games);
        writeFile(games / "GAME.ATR", GameBytes);
        writeFile(games / "DOS.ATR", DosBytes);
        ASSERT_EQ(::chmod((games / "DOS.ATR").c_str(), 0640), 0);
        c.prepare();
        writeTool(xl / "ATARI.EXE", c.script);
        fillSlots(c.slots, "D:\\GAMES\\");
        if (!c.notice.empty()) type("k");

        launch(ToolXlit);

        EXPECT_EQ(onlyRun().directory.empty(), false);
        for (const auto& [name, bytes] : c.files) EXPECT_EQ(readFile(games / name), bytes) << name;
        EXPECT_EQ(fs::status(games / "DOS.ATR").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << "a written-back image keeps its mode";
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(games))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names.size(), 2 + (c.kept.empty() ? 0 : 1) + (c.slots[1] == "DEMO.XFD") +
                                    (c.kept == "GAME-XLIT2.ATR"))
            << "nothing else is left beside the images";
        EXPECT_EQ(stagedCopiesIn(xl), std::vector<std::string>{});
        EXPECT_TRUE(console().keys.empty());
        if (c.notice.empty()) {
            EXPECT_EQ(console().reads, 0) << "a copy put back needs no word";
        } else {
            std::string shown = noticeFrom(5);
            ASSERT_EQ(shown.substr(0, c.notice.size()), c.notice);
            std::string dosName = shown.substr(c.notice.size());
            dosName.erase(dosName.find(' '));
            EXPECT_TRUE(same(hostPathOf("D:\\GAMES\\" + dosName), games / c.kept)) << dosName;
            EXPECT_EQ(shown.substr(c.notice.size() + dosName.size(), c.kept.size() + 3),
                      " (" + c.kept + ")")
                << "the host name of an alias";
            EXPECT_NE(screenFrom(1, 6, 160).find("Press any key to return to KOLVE"),
                      std::string::npos);
        }
        expectBackHome();
        console().reads = 0;
    }
}

// Every save fails after the staging (a full disk): the changed copy stays
// where XLiT! left it, named on the notice, and no kolve?.atr is deleted.
int renamesAllowed = 0;
int failLaterRenames(FaultPoint point) {
    if (point != FaultPoint::Rename) return 0;
    return renamesAllowed-- > 0 ? 0 : ENOSPC;
}

TEST_F(SpawnTest, XlitsWritesStayWhereTheyAreWhenNothingCanKeepThem) {
    const fs::path xl = onC("TOOLS/XL");
    ASSERT_EQ(::chmod((driveD() / "GAMES/GAME.ATR").c_str(), 0444), 0);
    writeTool(xl / "ATARI.EXE", "printf 'SAVED' >> kolve1.atr");
    fillSlots({"GAME.ATR"}, "D:\\GAMES\\");
    type("k");
    renamesAllowed = 1;  // the staging's copy
    setFaultHook(failLaterRenames);
    struct Unhook {
        ~Unhook() { setFaultHook(nullptr); }
    } unhook;

    launch(ToolXlit);

    EXPECT_EQ(readFile(xl / "kolve1.atr"), GameBytes + "SAVED");
    EXPECT_EQ(readFile(driveD() / "GAMES/GAME.ATR"), GameBytes);
    EXPECT_FALSE(fs::exists(driveD() / "GAMES/GAME-XLIT.ATR"));
    EXPECT_FALSE(fs::exists(xl / "GAME-XLIT.ATR"));
    const std::string notice =
        "D1: D:\\GAMES\\GAME.ATR is read-only; XLiT!'s changes are in "
        "C:\\TOOLS\\XL\\KOLVE1.ATR";
    EXPECT_EQ(noticeFrom(5).substr(0, notice.size()), notice);
    EXPECT_TRUE(console().keys.empty());
    expectBackHome();
}

// A written-back image that is a link stays a link, to the changed file.
TEST_F(SpawnTest, XlitsWritesGoThroughALink) {
    fs::path real = root() / "elsewhere" / "real.atr";
    writeFile(real, GameBytes);
    fs::create_symlink(real, driveD() / "GAMES/LINK.ATR");
    writeTool(onC("TOOLS/XL/ATARI.EXE"), "printf 'SAVED' >> kolve1.atr");
    fillSlots({"LINK.ATR"}, "D:\\GAMES\\");
    launch(ToolXlit);
    EXPECT_TRUE(fs::is_symlink(driveD() / "GAMES/LINK.ATR"));
    EXPECT_EQ(readFile(real), GameBytes + "SAVED");
    expectBackHome();
}

// Where the staging happens for each form of the configured path. A root is
// entered itself, so that the copies land where the delete looks; a path
// with no backslash names no directory, and the current one is used.
TEST_F(SpawnTest, XlitIsStagedWhereItsPathSays) {
    struct WhereCase {
        const char* name;
        const char* toolPath;
        fs::path folder;
    };
    const WhereCase whereCases[] = {
        {"a directory", "C:\\TOOLS\\XL\\XLIT.EXE", onC("TOOLS/XL")},
        {"no drive letter", "\\TOOLS\\XL\\XLIT.EXE", onC("TOOLS/XL")},
        {"a drive root", "D:\\ATARI.EXE", driveD()},
        {"a name alone", "XLIT.EXE", onC("STAGE")},
        {"a drive and a name", "D:XLIT.EXE", driveD() / "GAMES"},
    };
    for (const WhereCase& c : whereCases) {
        SCOPED_TRACE(c.name);
        writeTool(c.folder / "ATARI.EXE");
        state.toolPath[3] = c.toolPath;
        fillSlots({"GAME.ATR"}, "D:\\GAMES\\");
        ASSERT_EQ(changeDirectory("D:\\GAMES"), 0);
        ASSERT_EQ(changeDirectory("C:\\STAGE"), 0);

        launch(ToolXlit);

        ToolRun run = onlyRun();
        EXPECT_TRUE(same(run.directory, c.folder)) << run.directory;
        EXPECT_EQ(run.files, std::vector<std::string>{"kolve1.atr"});
        EXPECT_EQ(readFile(root() / "seen1.atr"), GameBytes);
        fs::remove(root() / "seen1.atr");
        for (const fs::path& folder : {c.folder, driveD(), driveD() / "GAMES", onC("STAGE")})
            EXPECT_EQ(stagedCopiesIn(folder), std::vector<std::string>{}) << folder;
        fs::remove(c.folder / "ATARI.EXE");
        expectBackHome();
    }
}

TEST_F(SpawnTest, AMissingXlitDirectoryEndsTheProgram) {
    put(1, 3, "main screen", White);
    state.toolPath[3] = "C:\\NOWHERE\\ATARI.EXE";
    fillSlots({"GAME.ATR"}, "D:\\GAMES\\");
    try {
        launchTool(ToolXlit);
        ADD_FAILURE() << "the launch went on";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.exitCode, ErrPathNotFound);
    }
    EXPECT_EQ(screenText(1, 3, 11), std::string(11, ' ')) << "the screen was cleared first";
}

// With COMSPEC set empty no shell command runs: the tools start where KOLVE
// is, and XLiT! gets no copies.
TEST_F(SpawnTest, WithoutAnInterpreterNoDirectoryIsEnteredAndNothingCopied) {
    ::setenv("COMSPEC", "", 1);
    writeTool(onC("ATARI/XF/XFORMER.EXE"));
    writeTool(onC("TOOLS/XL/ATARI.EXE"));
    fillSlots({"GAME.ATR"}, "D:\\GAMES\\");
    ASSERT_EQ(changeDirectory("C:\\STAGE"), 0);

    launch(ToolXformer);
    EXPECT_TRUE(same(onlyRun().directory, onC("STAGE")));
    EXPECT_EQ(currentDirectory(), "C:\\STAGE");

    launch(ToolXlit);
    EXPECT_TRUE(onlyRun().files.empty());
}

}  // namespace
