#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "database/database.h"
#include "launch/launch.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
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
        if (const char* comspec = std::getenv("COMSPEC")) savedComspec_ = comspec;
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

    void TearDown() override {
        if (savedComspec_)
            ::setenv("COMSPEC", savedComspec_->c_str(), 1);
        else
            ::unsetenv("COMSPEC");
        KolveTest::TearDown();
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
    std::optional<std::string> savedComspec_;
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

// The platform hands a program the first 126 characters of its tail: here
// the first four of eight images.
TEST_F(SpawnTest, ATailPastTheDosLimitReachesTheToolCut) {
    makeDirectory(onC("ATARI/IMAGES"));
    writeTool(onC("ATARI/XF/XFORMER.EXE"));
    fillSlots({"GAME1.ATR", "GAME2.ATR", "GAME3.ATR", "GAME4.ATR", "GAME5.ATR", "GAME6.ATR",
               "GAME7.ATR", "GAME8.ATR"},
              "C:\\ATARI\\IMAGES\\");
    launch(ToolXformer);
    ASSERT_EQ(state.launchArguments.size(), 230u);
    ToolRun run = onlyRun();
    EXPECT_EQ(run.tail, state.launchArguments.first(126));
    ASSERT_EQ(run.arguments.size(), 11u);
    EXPECT_EQ(run.arguments.back(), "C:\\ATARI\\IMAGES\\GAME4.ATR");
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
    state.lastKey = '1';
    state.lastScan = 0;
    dispatchKey();
    fullRedraw();
    ScreenModel before = screenModel();

    state.lastKey = '@';
    state.lastScan = ScanF1;
    dispatchKey();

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

// Whatever becomes of the tool, KOLVE goes on at home with its screen as it
// was; the caller's redraw brings the main screen back.
TEST_F(SpawnTest, AToolThatFailsLeavesKolveRunning) {
    struct BadCase {
        const char* name;
        const char* script;  // nullptr: no tool at all
        mode_t mode;
    };
    const BadCase badCases[] = {
        {"missing", nullptr, 0},
        {"not executable", "#!/bin/sh\nexit 0\n", 0644},
        {"failing", "#!/bin/sh\nexit 3\n", 0755},
        {"crashing", "#!/bin/sh\nkill -SEGV $$\n", 0755},
        {"killed", "#!/bin/sh\nkill -KILL $$\n", 0755},
    };
    for (const BadCase& c : badCases) {
        SCOPED_TRACE(c.name);
        fs::remove(onC("ATARI/XF/XFORMER.EXE"));
        if (c.script) {
            writeFile(onC("ATARI/XF/XFORMER.EXE"), c.script);
            ASSERT_EQ(::chmod(onC("ATARI/XF/XFORMER.EXE").c_str(), c.mode), 0);
        }
        fillSlots({"GAME.ATR"}, "D:\\GAMES\\");
        launch(ToolXformer);
        EXPECT_EQ(screenText(1, 2, 33), "Spawning: C:\\ATARI\\XF\\XFORMER.EXE");
        expectBackHome();
    }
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
