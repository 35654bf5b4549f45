/*
 * Checks when a tool refuses the mounted drives and what the user then sees. The first test calls
 * checkLaunch alone and reads the state it leaves: a status for each drive and launchRefused. The
 * screen tests go on through buildCommandLine and showRefusalScreen, in that order, because the
 * box shows the tool's path and lists the drives marked by the check. The last two run launchTool
 * whole, to see how the waiting key is read and that a refusal stops the launch. Drives, statuses
 * and tool paths sit in the shared state, so each case fills its slots anew.
 */
#include <string>

#include "launch/launch.h"
#include "platform/console/keyboard.h"
#include "tests/launch/launch_fixture.h"

namespace {

// The backslash at the end belongs to it: a slot keeps the folder in its path and the file name in
// its label.
constexpr std::string_view Images = "C:\\ATARI\\IMAGES\\";

class LaunchChecksTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        setFreshStart();
    }
};

// Lists are indexed from 0 and drives from 1, so statuses[7] belongs to D8:. Entries left out at
// the end are empty, so {"OK"} also demands that D2: to D8: have a blank status.
struct Case {
    const char* name;
    Tool tool;
    SlotList slots;
    int refused;
    SlotList statuses;
};

// A blank status means the drive was empty or outside the range the tool examines, as with the
// .XFD in D5: for F2, while "OK" means it was examined and taken. In the last case the four
// characters compared are ".ATR", "A.XF" and "XFDX"; none of them is ".XFD", so A.P.E takes all
// three.
const Case cases[] = {
    {"F1 refuses GAME.PRO in D8",
     ToolXformer,
     {"", "", "", "", "", "", "", "GAME.PRO"},
     1,
     {"", "", "", "", "", "", "", "Err!"}},
    {"F3 takes GAME.PRO in D8",
     ToolApe,
     {"", "", "", "", "", "", "", "GAME.PRO"},
     0,
     {"", "", "", "", "", "", "", "OK"}},
    {"F2 neither examines nor minds an .XFD in D5",
     ToolSio2pc,
     {"GAME.ATR", "", "", "", "DOS.XFD"},
     0,
     {"OK"}},
    {"F2 refuses .PRO and .XFD in its range",
     ToolSio2pc,
     {"SPARTA.PRO", "DOS.XFD", "GAME.ATR"},
     1,
     {"Err!", "Err!", "OK"}},
    {"F2 refuses a physical D2", ToolSio2pc, {"", "Physical!"}, 1, {"", "Err!"}},
    {"F3 refuses a physical D2", ToolApe, {"GAME.ATR", "Physical!"}, 1, {"OK", "Err!"}},
    {"F1 takes a physical D2", ToolXformer, {"", "Physical!"}, 0, {"", "OK"}},
    {"F4 takes a physical D2", ToolXlit, {"", "Physical!"}, 0, {"", "OK"}},
    {"F3 refuses both .XFD images",
     ToolApe,
     {"GAME.XFD", "", "", "DEMO.XFD"},
     1,
     {"Err!", "", "", "Err!"}},
    {"F4 refuses .PRO in D1 to D4 only",
     ToolXlit,
     {"GAME.PRO", "", "", "", "SPARTA.PRO"},
     1,
     {"Err!"}},
    {"F1 with all drives empty", ToolXformer, {}, 0, {}},
    {"F2 with all drives empty", ToolSio2pc, {}, 0, {}},
    {"F3 with all drives empty", ToolApe, {}, 0, {}},
    {"F4 with all drives empty", ToolXlit, {}, 0, {}},
    {"the ending is the last four characters, in upper case",
     ToolApe,
     {"XFD.ATR", "A.XF", "B.XFDX"},
     0,
     {"OK", "OK", "OK"}},
};

TEST_F(LaunchChecksTest, EachToolExaminesItsDrives) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillSlots(c.slots, Images);
        // Set after fillSlots, which clears the statuses. A drive the check skips must still lose
        // its old status, or "stale" shows up in the comparison below.
        for (int slot = 1; slot <= 8; ++slot) state.slots[slot].status = "stale";
        // Starts from the opposite of the expected result, so a check that never writes the flag
        // fails in accepted and refused cases alike.
        state.launchRefused = 1 - c.refused;
        checkLaunch(c.tool);
        EXPECT_EQ(state.launchRefused, c.refused);
        for (int slot = 1; slot <= 8; ++slot)
            EXPECT_EQ(state.slots[slot].status.view(), c.statuses[slot - 1]) << "D" << slot << ":";
    }
}

// The box refusing PC XFormer a .PRO image in D8:.
// clang-format off
constexpr std::string_view RefusalBoxText[] = {
    "╔═════════════════════════════════════════════╗",
    "║              You cannot launch              ║",
    "║           C:\\ATARI\\XF\\XFORMER.EXE           ║",
    "║  with the following fields as it does not   ║",
    "║       support the requested format.         ║",
    "║                                             ║",
    "║             D8: GAME.PRO                    ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║                                             ║",
    "║      Press any key to return to KOLVE       ║",
    "║                                             ║",
    "╚═════════════════════════════════════════════╝",
};
// One letter for each cell of the text above. The 23 B's start 12 cells in, at column 17 + 12 =
// 29, where the tool path is centred; the R's start at column 31 of row 11, the first row of the
// drive list.
constexpr std::string_view RefusalBoxColours[] = {
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCYYYYYYYYYYYYYYYYYCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCBBBBBBBBBBBBBBBBBBBBBBBCCCCCCCCCCCC",
    "CCCYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYCCCC",
    "CCCCCCCCYYYYYYYYYYYYYYYYYYYYYYYYYYYYYCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCRRRRRRRRRRRRCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
};
// clang-format on

TEST_F(LaunchChecksTest, TheRefusalScreenNamesTheToolAndTheRefusedDrives) {
    put(1, 1, "main screen", White);
    fillSlots({"", "", "", "", "", "", "", "GAME.PRO"}, Images);
    checkLaunch(ToolXformer);
    buildCommandLine(ToolXformer);
    // Queued before the call, since showRefusalScreen reads a key before it returns.
    type("x");
    showRefusalScreen();

    expectPicture(17, 5, RefusalBoxText, RefusalBoxColours);
    EXPECT_EQ(screenText(1, 1, 11), "main screen") << "drawn over the main screen";
    // Column 16 is just left of the box, so the blank shows that the frame does not spill over its
    // edge.
    EXPECT_EQ(screenText(16, 12, 1), " ");
    EXPECT_TRUE(console().keys.empty());
}

TEST_F(LaunchChecksTest, TheRefusedDrivesFollowEachOtherFromRowEleven) {
    struct ListCase {
        const char* name;
        Tool tool;
        SlotList slots;
        std::vector<std::string> rows;
    };
    const ListCase listCases[] = {
        {"two .XFD images for A.P.E",
         ToolApe,
         {"GAME.XFD", "", "", "DEMO.XFD"},
         {"D1: GAME.XFD", "D4: DEMO.XFD"}},
        {"a physical drive for SIO2PC", ToolSio2pc, {"GAME.ATR", "Physical!"}, {"D2: Physical!"}},
        {"eight refused drives",
         ToolXformer,
         {"A.PRO", "B.PRO", "C.PRO", "D.PRO", "E.PRO", "F.PRO", "G.PRO", "H.PRO"},
         {"D1: A.PRO", "D2: B.PRO", "D3: C.PRO", "D4: D.PRO", "D5: E.PRO", "D6: F.PRO", "D7: G.PRO",
          "D8: H.PRO"}},
    };
    for (const ListCase& c : listCases) {
        SCOPED_TRACE(c.name);
        fillSlots(c.slots, Images);
        checkLaunch(c.tool);
        buildCommandLine(c.tool);
        type(" ");
        showRefusalScreen();
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_CELLS(31, 11 + static_cast<int>(i), c.rows[i], LightRed, Black);
        // The row after the last drive must be blank. Eight drives fill rows 11 to 18, which
        // leaves row 19 free above the "Press any key" line in row 20.
        EXPECT_EQ(screenText(31, 11 + static_cast<int>(c.rows.size()), 14), std::string(14, ' '));
    }
}

// Centred on column 40 while it fits; a longer path starts in column 1 and
// is cut at the end of the row instead of running over the rows below.
TEST_F(LaunchChecksTest, TheToolPathStaysOnRowSeven) {
    struct PathCase {
        const char* name;
        std::size_t length;
        int column;
    };
    // The column is 40 less half the length, rounded down, and at least 1: 23 gives 40 - 11 = 29,
    // 10 gives 35 and 79 gives 1, while 80 would give 0 and is moved to 1.
    const PathCase pathCases[] = {
        {"an odd length", 23, 29}, {"an even length", 10, 35}, {"79 characters", 79, 1},
        {"80 characters", 80, 1},  {"255 characters", 255, 1},
    };
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.name);
        // "C:\" and ".EXE" take 7 characters, so the filler brings the path to exactly c.length; a
        // length of 10 gives C:\PPP.EXE.
        std::string path = "C:\\" + std::string(c.length - 7, 'P') + ".EXE";
        state.toolPath[2] = path;
        fillSlots({"GAME.XFD"}, Images);
        checkLaunch(ToolApe);
        buildCommandLine(ToolApe);
        type(" ");
        showRefusalScreen();
        // 81 less the column is the number of cells left in an 80-column row. From column 1 that
        // is 80, so a path of 255 characters shows its first 80 and one of 79 shows whole.
        std::size_t shown = std::min<std::size_t>(c.length, 81 - c.column);
        EXPECT_CELLS(c.column, 7, path.substr(0, shown), LightBlue, Black);
        // An uncut path of 255 characters would run on into row 8, so this line must still read as
        // usual.
        EXPECT_CELLS(20, 8, "with the following fields as it does not", Yellow, Black);
    }
}

TEST_F(LaunchChecksTest, AnyKeyOnTheRefusalScreenIsTakenWhole) {
    fillSlots({"", "Physical!"}, Images);
    // An extended key is queued as two codes, KeyExtended and then its scan code, so the two
    // presses make four. The screen must take both codes of PgDn; taking one would leave a scan
    // code to be read as a key of its own.
    press(ScanPgDn);
    press(ScanF1);
    launchTool(ToolSio2pc);
    EXPECT_EQ(console().keys.size(), 2u) << "F1 is left for the main loop";
    EXPECT_EQ(console().keys.front(), KeyExtended);
}

// A refused launch runs nothing and changes no drive or setting.
TEST_F(LaunchChecksTest, ARefusedLaunchRunsNothing) {
    fillSlots({"GAME.ATR", "SPARTA.PRO"}, Images);
    type("x");
    launchTool(ToolXlit);
    EXPECT_EQ(console().leaves, 0);
    // These nine cells are where a launch that goes ahead writes "Spawning:".
    EXPECT_EQ(screenText(1, 2, 9), std::string(9, ' '));
    EXPECT_EQ(state.slots[1].label.view(), "GAME.ATR");
    EXPECT_EQ(state.slots[2].path.view(), Images);
    EXPECT_EQ(state.slots[2].status.view(), "Err!");
    // Still the full configured path. A launch of XLiT! that goes ahead leaves the bare name
    // ATARI.EXE here, so this also shows that the refusal came before that step.
    EXPECT_EQ(state.launchProgram.view(), "C:\\ATARI\\XLIT\\ATARI.EXE");
}

}  // namespace
