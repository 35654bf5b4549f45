/*
 * Checks the program and the exact argument text built for each of four tools from the launcher
 * state. A test sets options and mounted images in state, runs the building step and compares
 * launchProgram and launchArguments character for character, trailing blanks included. The table
 * covers combinations of options and drives; the tests after it cover XLiT!'s two steps and tails
 * of 230 characters and of more than 255.
 */
#include <string>

#include "launch/launch.h"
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

// One row of the table. options runs after setFreshStart, so it holds just the differences from
// the start values, and as a plain function pointer it takes only lambdas without captures. slots
// begins at D1; drives past its end count as empty.
struct Case {
    const char* name;
    Tool tool;
    void (*options)();  // changes to the start values
    SlotList slots;
    const char* program;
    std::string arguments;
};

void noChange() {}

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
         // The four flags -N, -8, -S and -J are there at the start values and go when these
         // settings are 1. The modem port becomes the number after -C, and a cable value of 5
         // turns -X into -X:5.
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
         // With 2 the whole -X flag is missing, so the value 5 does not show; at the start values
         // -X is there.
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
         // basicOn at 1 takes -nobasic away, and the other six settings together bring six flags.
         // xlitSioFast and xlitVga are at 0 for this, the rest at a value above 0.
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
        setFreshStart();
        c.options();
        fillSlots(c.slots, Images);
        // The builder must replace the tail; if it appended, this text would show up in the
        // comparison.
        state.launchArguments = "left over from the last launch";
        build(c.tool);
        EXPECT_EQ(state.launchProgram.view(), c.program);
        EXPECT_EQ(state.launchArguments.view(), c.arguments);
    }
}

// Before the staging XLiT! is known by its configured path, which is what the
// refusal screen shows.
TEST_F(CommandLinesTest, XlitShowsItsConfiguredPathUntilStaged) {
    // toolPath[3] is XLiT!'s entry. build() would run both steps at once and hide the name in
    // between, so the two are called here one by one.
    state.toolPath[3] = "C:\\TOOLS\\XL\\XLIT.EXE";
    buildCommandLine(ToolXlit);
    EXPECT_EQ(state.launchProgram.view(), "C:\\TOOLS\\XL\\XLIT.EXE");
    buildXlitArguments();
    EXPECT_EQ(state.launchProgram.view(), "ATARI.EXE");
}

// Eight images of 25-character paths: 230 characters, of which a program
// receives the first 126, which end after the fourth image.
TEST_F(CommandLinesTest, EightImagesOfTwentyFiveCharactersMakeTwoHundredThirty) {
    fillSlots({"GAME1.ATR", "GAME2.ATR", "GAME3.ATR", "GAME4.ATR", "GAME5.ATR", "GAME6.ATR",
               "GAME7.ATR", "GAME8.ATR"},
              Images);
    build(ToolXformer);
    std::string expected = "-A -N -8 -S -J -C3 -X ";
    // The options take 22 characters and each drive 26, a 25-character path and its blank: 22 + 8
    // * 26 = 230, and 22 + 4 * 26 = 126.
    for (int n = 1; n <= 8; ++n)
        expected += "C:\\ATARI\\IMAGES\\GAME" + std::to_string(n) + ".ATR ";
    EXPECT_EQ(state.launchArguments.view(), expected);
    ASSERT_EQ(state.launchArguments.size(), 230u);
    EXPECT_EQ(state.launchArguments.first(126),
              "-A -N -8 -S -J -C3 -X C:\\ATARI\\IMAGES\\GAME1.ATR C:\\ATARI\\IMAGES\\GAME2.ATR "
              "C:\\ATARI\\IMAGES\\GAME3.ATR C:\\ATARI\\IMAGES\\GAME4.ATR ");
}

// Long directories make a tail past 255 characters: it keeps its first 255,
// whatever tool it is for.
TEST_F(CommandLinesTest, ALongTailKeepsItsFirst255Characters) {
    std::string directory = "C:\\" + std::string(96, 'D') + "\\";  // 100 characters
    // The parts of an expected tail: prefix stands once, then each drive adds before, directory,
    // file name and after. The N that ends before is a place for the drive number, so " -lN"
    // becomes " -l3" for D3.
    struct LongCase {
        const char* name;
        Tool tool;
        std::string prefix;
        std::string before;
        std::string after;
    };
    const LongCase longCases[] = {
        {"XFormer", ToolXformer, "-A -N -8 -S -J -C3 -X ", "", " "},
        {"SIO2PC", ToolSio2pc, "2 ", " -lN", "/P "},
        {"A.P.E", ToolApe, "", "/IN", " "},
    };
    for (const LongCase& c : longCases) {
        SCOPED_TRACE(c.name);
        fillSlots({"GAME1.ATR", "GAME2.ATR", "GAME3.ATR", "GAME4.ATR", "GAME5.ATR", "GAME6.ATR",
                   "GAME7.ATR", "GAME8.ATR"},
                  directory);
        build(c.tool);
        std::string whole = c.prefix;
        // Four drives are enough, as each path has 109 characters and the cut falls in the third:
        // XFormer has 22 + 2 * 110 = 242 after two drives and 352 after three. SIO2PC takes just
        // D1 to D4, so this loop fits it too.
        for (int n = 1; n <= 4; ++n) {
            std::string before = c.before;
            if (!before.empty()) before.back() = static_cast<char>('0' + n);
            whole += before + directory + "GAME" + std::to_string(n) + ".ATR" + c.after;
        }
        // Makes sure the limit is really passed; a shorter text would compare equal without a cut.
        ASSERT_GT(whole.size(), 255u);
        EXPECT_EQ(state.launchArguments.view(), whole.substr(0, 255));
    }
}

}  // namespace
