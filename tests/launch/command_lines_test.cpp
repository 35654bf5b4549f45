/*
 * Checks the program name and the argument tail built for XFormer, SIO2PC, A.P.E and XLiT!,
 * character by character, blanks included. The tests set options and drives in the global state,
 * call the builder and read the results back from that same state. Settings and drives must
 * therefore be in place before the build, and what one build leaves there stays until something
 * replaces it. Further tests cover the length of long tails and the marks that tell where each
 * drive's piece ends.
 */
#include <string>
#include <vector>

#include "launch/launch.h"
#include "platform/dos/dos.h"
#include "tests/launch/launch_fixture.h"

namespace {

constexpr std::string_view Images = "C:\\ATARI\\IMAGES\\";

class CommandLinesTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        setFreshStart();
    }

    // The line the launch key builds; XLiT!'s is finished by its staging.
    void build(Tool tool) {
        buildCommandLine(tool);
        if (tool == ToolXlit) buildXlitArguments();
    }
};

// One row of the table. The options run after the fresh start, so they name only what differs; a
// plain function pointer takes a lambda without captures, which works on the global state. The
// slots fill from D1 on, and drives past the end of the list stay empty.
struct Case {
    const char* name;
    Tool tool;
    void (*options)();  // changes to the start values
    SlotList slots;
    const char* program;
    std::string arguments;
};

void noChange() {}

// XFormer's tail shows all eight drives by place: the full path of an image, D2: for a physical
// drive in D2, !! for an empty one. SIO2PC and A.P.E leave empty drives out and number the others
// instead.
const Case cases[] = {
    {"XFormer at its start values, D1 an image, D2 physical",
     ToolXformer,
     noChange,
     {"GAME.ATR", "Physical!"},
     "C:\\ATARI\\XF\\XFORMER.EXE",
     "-A -N -8 -S -J -C3 -X C:\\ATARI\\IMAGES\\GAME.ATR D2: !! !! !! !! !! !! "},
    {"XFormer with every option turned and cable value 5",
     ToolXformer,
     [] {
         // Turning these four on takes -N, -8, -S and -J out of the tail rather than adding
         // letters; the port and the cable value then give -C2 and -X:5.
         state.basicOn = 1;
         state.xformerOs = 1;
         state.soundOff = 1;
         state.joystickFlag = 1;
         state.modemPort = 2;
         state.cableValue = 5;
     },
     {"GAME.ATR", "", "DOS.XFD"},
     "C:\\ATARI\\XF\\XFORMER.EXE",
     "-A -C2 -X:5 C:\\ATARI\\IMAGES\\GAME.ATR !! C:\\ATARI\\IMAGES\\DOS.XFD !! !! !! !! !! "},
    {"XFormer with the cable disabled and no drives",
     ToolXformer,
     [] { state.cableEnabled = 0; },
     {},
     "C:\\ATARI\\XF\\XFORMER.EXE",
     "-A -N -8 -S -J -C3 !! !! !! !! !! !! !! !! "},
    {"XFormer: only a cable setting of exactly 1 counts",
     ToolXformer,
     [] {
         // With the cable at 1 the value 5 gives -X:5; at 2 the tail has no -X at all, the same as
         // at 0.
         state.cableEnabled = 2;
         state.cableValue = 5;
     },
     {},
     "C:\\ATARI\\XF\\XFORMER.EXE",
     "-A -N -8 -S -J -C3 !! !! !! !! !! !! !! !! "},
    {"XFormer: a modem port of two digits",
     ToolXformer,
     [] { state.modemPort = 12; },
     {},
     "C:\\ATARI\\XF\\XFORMER.EXE",
     "-A -N -8 -S -J -C12 -X !! !! !! !! !! !! !! !! "},
    {"XFormer: a negative cable value other than autodetect",
     ToolXformer,
     [] { state.cableValue = -5; },
     {},
     "C:\\ATARI\\XF\\XFORMER.EXE",
     "-A -N -8 -S -J -C3 -X:-5 !! !! !! !! !! !! !! !! "},
    {"XFormer: a physical drive names itself in any place",
     ToolXformer,
     [] { state.cableEnabled = 0; },
     {"", "", "", "", "", "", "", "Physical!"},
     "C:\\ATARI\\XF\\XFORMER.EXE",
     "-A -N -8 -S -J -C3 !! !! !! !! !! !! !! D8: "},
    {"SIO2PC takes D1 to D4 and puts two blanks between drives",
     ToolSio2pc,
     noChange,
     {"GAME.ATR", "", "DOS.ATR", "", "X.ATR"},
     "C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
     "2  -l1C:\\ATARI\\IMAGES\\GAME.ATR/P  -l3C:\\ATARI\\IMAGES\\DOS.ATR/P "},
    {"SIO2PC with no image in D1 to D4 gets its port and a blank",
     ToolSio2pc,
     noChange,
     {"", "", "", "", "X.ATR", "Y.ATR", "Z.ATR", "W.ATR"},
     "C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
     "2 "},
    {"SIO2PC: a port of two digits",
     ToolSio2pc,
     [] { state.sio2pcPort = 10; },
     {"", "", "", "GAME.ATR"},
     "C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
     "10  -l4C:\\ATARI\\IMAGES\\GAME.ATR/P "},
    {"A.P.E gets the mounted drives with their numbers",
     ToolApe,
     noChange,
     {"GAME.ATR", "SPARTA.PRO"},
     "C:\\ATARI\\APE\\APE107.EXE",
     "/I1C:\\ATARI\\IMAGES\\GAME.ATR /I2C:\\ATARI\\IMAGES\\SPARTA.PRO "},
    {"A.P.E reaches D8 and skips the empty drives",
     ToolApe,
     noChange,
     {"", "", "", "", "", "", "", "LAST.ATR"},
     "C:\\ATARI\\APE\\APE107.EXE",
     "/I8C:\\ATARI\\IMAGES\\LAST.ATR "},
    {"A.P.E with no drives gets an empty tail",
     ToolApe,
     noChange,
     {},
     "C:\\ATARI\\APE\\APE107.EXE",
     ""},
    {"XLiT! at the start values",
     ToolXlit,
     noChange,
     {},
     "ATARI.EXE",
     "kolve1.atr kolve2.atr kolve3.atr kolve4.atr -nobasic -noxe "},
    {"XLiT! with every flag",
     ToolXlit,
     [] {
         // BASIC on takes -nobasic away; the six settings after it bring one flag each, in the
         // order set here, from -oldmode to -german. xlitSioFast and xlitVga bring theirs at 0.
         state.basicOn = 1;
         state.xlitMachine = 2;
         state.xlitSioFast = 0;
         state.soundOff = 1;
         state.xlitVga = 0;
         state.joystickFlag = 1;
         state.xlitGerman = 1;
     },
     {},
     "ATARI.EXE",
     "kolve1.atr kolve2.atr kolve3.atr kolve4.atr -oldmode -nopatch -nosound -modex -joyswap "
     "-german "},
    {"XLiT! on XE with BASIC gets no machine flag",
     ToolXlit,
     [] {
         // This takes away -nobasic and the next setting -noxe; the row after this one turns BASIC
         // on alone and keeps -noxe.
         state.basicOn = 1;
         state.xlitMachine = 1;
     },
     {},
     "ATARI.EXE",
     "kolve1.atr kolve2.atr kolve3.atr kolve4.atr "},
    {"XLiT! names all four copies with only D1 mounted",
     ToolXlit,
     [] { state.basicOn = 1; },
     {"GAME.ATR"},
     "ATARI.EXE",
     "kolve1.atr kolve2.atr kolve3.atr kolve4.atr -noxe "},
};

TEST_F(CommandLinesTest, EachToolGetsItsProgramAndExactTail) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the options: it undoes what the previous row changed, or a modem port
        // of 12 would show in the rows that follow.
        setFreshStart();
        c.options();
        fillSlots(c.slots, Images);
        // The builder must replace this text, not add to it, even in the A.P.E row without drives,
        // where nothing else is written.
        state.launchArguments = "left over from the last launch";
        build(c.tool);
        EXPECT_EQ(state.launchProgram.view(), c.program);
        EXPECT_EQ(state.launchArguments.view(), c.arguments);
    }
}

// Before the staging XLiT! is known by its configured path, which is what the
// refusal screen shows.
TEST_F(CommandLinesTest, XlitShowsItsConfiguredPathUntilStaged) {
    state.toolPath[3] = "C:\\TOOLS\\XL\\XLIT.EXE";
    buildCommandLine(ToolXlit);
    EXPECT_EQ(state.launchProgram.view(), "C:\\TOOLS\\XL\\XLIT.EXE");
    buildXlitArguments();
    EXPECT_EQ(state.launchProgram.view(), "ATARI.EXE");
}

// Eight images of 25-character paths: 230 characters, of which a DOS
// program receives the first 126, which end after the fourth image.
TEST_F(CommandLinesTest, EightImagesOfTwentyFiveCharactersMakeTwoHundredThirty) {
    fillSlots({"GAME1.ATR", "GAME2.ATR", "GAME3.ATR", "GAME4.ATR", "GAME5.ATR", "GAME6.ATR",
               "GAME7.ATR", "GAME8.ATR"},
              Images);
    build(ToolXformer);
    std::string expected = "-A -N -8 -S -J -C3 -X ";
    for (int n = 1; n <= 8; ++n)
        expected += "C:\\ATARI\\IMAGES\\GAME" + std::to_string(n) + ".ATR ";
    EXPECT_EQ(state.launchArguments.view(), expected);
    // The options take 22 characters and each path with its blank 26: 22 + 8 * 26 = 230. The cut
    // at 126 is exactly 22 + 4 * 26, so it falls just after the fourth image's blank.
    ASSERT_EQ(state.launchArguments.size(), 230u);
    EXPECT_EQ(dosCommandTail(state.launchArguments),
              "-A -N -8 -S -J -C3 -X C:\\ATARI\\IMAGES\\GAME1.ATR C:\\ATARI\\IMAGES\\GAME2.ATR "
              "C:\\ATARI\\IMAGES\\GAME3.ATR C:\\ATARI\\IMAGES\\GAME4.ATR ");
}

// Eight drives of the longest paths (100 characters of directory, 12 of
// name) and every option: each tail holds every piece whole, and each
// drive's piece is marked where it ends.
TEST_F(CommandLinesTest, EightDrivesOfTheLongestPathsMakeAWholeTail) {
    std::string directory = "C:\\" + std::string(96, 'D') + "\\";
    ASSERT_EQ(directory.size(), 100u);
    SlotList labels = {"GAMEDSK1.ATR", "GAMEDSK2.ATR", "GAMEDSK3.ATR", "GAMEDSK4.ATR",
                       "GAMEDSK5.ATR", "GAMEDSK6.ATR", "GAMEDSK7.ATR", "GAMEDSK8.ATR"};
    struct LongCase {
        const char* name;
        Tool tool;
        std::string prefix;
        std::string before;  // N stands for the drive's number
        std::string after;   // the end of the piece, before its blank
        int drives;
    };
    const LongCase longCases[] = {
        {"XFormer", ToolXformer, "-A -C-32768 -X:-32768 ", "", "", 8},
        {"SIO2PC", ToolSio2pc, "-32768 ", " -lN", "/P", 4},
        {"A.P.E", ToolApe, "", "/IN", "", 8},
    };
    for (const LongCase& c : longCases) {
        SCOPED_TRACE(c.name);
        setFreshStart();
        state.basicOn = state.xformerOs = state.soundOff = state.joystickFlag = 1;
        // The longest a 16-bit number gets, six characters; the first two go into XFormer's and
        // SIO2PC's prefixes, the third into -X:.
        state.modemPort = state.sio2pcPort = state.cableValue = -32768;
        fillSlots(labels, directory);
        build(c.tool);
        std::string whole = c.prefix;
        std::vector<std::size_t> ends;
        for (int n = 1; n <= c.drives; ++n) {
            std::string before = c.before;
            // Only the last character gives way to the number: " -lN" becomes " -l3" for D3.
            // XFormer's pieces have nothing before the path, and back() on an empty string is
            // undefined.
            if (!before.empty()) before.back() = static_cast<char>('0' + n);
            whole += before + directory + std::string(labels[n - 1]) + c.after;
            ends.push_back(whole.size());
            whole += " ";
        }
        EXPECT_EQ(state.launchArguments.view(), whole);
        // Drives the tool does not take must be marked 0, as D5 to D8 for SIO2PC. The vector then
        // holds four ends, and the condition keeps the index inside it.
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(state.slotTailEnd[n], n <= c.drives ? static_cast<int>(ends[n - 1]) : 0)
                << "D" << n;
    }
    // After the loop the state holds the A.P.E tail, the longest of the three: 8 * (3 + 112 + 1) =
    // 928 characters, against 926 for XFormer and 483 for SIO2PC.
    EXPECT_LE(state.launchArguments.size(), LaunchTailLimit);
}

// The pieces of empty and physical drives are marked too; XLiT!'s tail
// names no drive.
TEST_F(CommandLinesTest, EveryDrivePieceIsMarkedWhereItEnds) {
    fillSlots({"GAME.ATR", "Physical!", "", "DOS.ATR"}, Images);
    build(ToolXformer);
    std::string_view tail = state.launchArguments.view();
    const char* ends[] = {"GAME.ATR", "D2:", "!!", "DOS.ATR", "!!", "!!", "!!", "!!"};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        // A mark is the offset just past the piece, counted from the start of the tail. D1's is 22
        // + 24 = 46, the blank stands at 46, and "D2:" fills 47 to 49, so D2's mark is 50.
        std::string_view piece = tail.substr(0, static_cast<std::size_t>(state.slotTailEnd[n]));
        EXPECT_TRUE(piece.ends_with(ends[n - 1])) << piece;
        EXPECT_EQ(tail[piece.size()], ' ');
    }
    // The marks of the XFormer build are still set here, so the zeros show that this build clears
    // them. The view in tail belongs to the earlier line and must not be read after this.
    build(ToolXlit);
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(state.slotTailEnd[n], 0) << n;
}

}  // namespace
