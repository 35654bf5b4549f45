/*
 * Feeds scripted keys to the main screen's key loop and checks the settings, saved file and screen
 * that result. The keys must be queued with type() or press() before runKeys(), which reads the
 * first one and hands it to the loop. The loop reads on from the same queue, so what is left there
 * shows where it stopped. A script without a quit key ends in KeyScriptEnded, which lets a test
 * look at a question still waiting for its answer.
 */
#include <cstring>

#include "core/command_key.h"
#include "core/launcher_state.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

class KeyLoopTest : public KolveTest {
  protected:
    // Gives the loop a known state without running start-up. Slots count from 1 to 8. No KOLVE.CFG
    // is written here, so finding one later means that the keys saved it.
    void SetUp() override {
        KolveTest::SetUp();
        state.homeDirectory = "C:\\";
        state.homeDrive = "C:";
        state.browseDirectory = "C:\\";
        state.browseDrive = "C:";
        state.modemPort = 3;
        state.sio2pcPort = 2;
        state.xlitSioFast = 1;
        state.xlitVga = 1;
        state.cableEnabled = 1;
        state.cableValue = -1;
        for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
    }

    // Reads the first key and runs the loop until Q or ESC, as start-up does.
    void runKeys() { runMainKeyLoop(readCommandKey()); }

    bool configurationSaved() { return std::filesystem::exists(onC("KOLVE.CFG")); }
};

TEST_F(KeyLoopTest, ReadCommandKeyUpperCasesLettersOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        unsigned char key;
        int scan;
    };
    // An extended key is two bytes, a zero and the scan code, so its string needs the explicit
    // length 2; built from the bare literal it would end at the zero.
    const Case cases[] = {
        {"small letter", "q", 'Q', 0},
        {"capital letter", "B", 'B', 0},
        {"digit", "1", '1', 0},
        {"pound sign stays 9Ch", "\x9C", 0x9C, 0},
        {"a-umlaut of code page 437 stays", "\x84", 0x84, 0},
        {"extended key gives the at sign", std::string("\0\x3B", 2), '@', 0x3B},
        {"Alt+8", std::string("\0\x7F", 2), '@', 0x7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.bytes);
        readCommandKey();
        EXPECT_EQ(state.lastKey, c.key);
        EXPECT_EQ(state.lastScan, c.scan);
    }
}

TEST_F(KeyLoopTest, QuitKeysEndTheLoop) {
    for (const char* quit : {"Q", "q", "\x1B"}) {
        SCOPED_TRACE(quit);
        type(quit);
        type("B");  // must stay unread
        runKeys();
        EXPECT_EQ(console().keys.size(), 1u);
        // Takes out the unread B, which would otherwise be the first key of the next case.
        console().keys.clear();
    }
}

TEST_F(KeyLoopTest, AnExtendedKeyNeverEndsTheLoop) {
    // 0,51h carries the code of Q in neither byte, 0,1Bh has ESC's code as
    // its second byte: neither is Q or ESC.
    press(ScanPgDn);
    press(0x1B);
    press(0x51);
    type("Q");
    runKeys();
    EXPECT_TRUE(console().keys.empty());
}

TEST_F(KeyLoopTest, OPressedThreeTimesMovesTheMachineRoundAndTogglesTheOs) {
    // Three presses from 1 come back to 1, while the OS flag flips each time, 0, 1, 0, 1, and ends
    // changed.
    state.xlitMachine = 1;
    type("OOOQ");
    runKeys();
    EXPECT_EQ(state.xlitMachine, 1);
    EXPECT_EQ(state.xformerOs, 1);
}

TEST_F(KeyLoopTest, OPressedTwiceRestoresTheOsAndAdvancesTheMachineByTwo) {
    state.xlitMachine = 0;
    type("ooQ");
    runKeys();
    EXPECT_EQ(state.xlitMachine, 2);
    EXPECT_EQ(state.xformerOs, 0);
}

TEST_F(KeyLoopTest, TypedAheadKeysAreAllHandledInOrder) {
    type("BBQ");
    runKeys();
    EXPECT_EQ(state.basicOn, 0);
    // One read per key: the first B is read before the loop starts, the second B and Q inside it.
    EXPECT_EQ(console().reads, 3);
}

TEST_F(KeyLoopTest, OptionTogglesTable) {
    struct Case {
        const char* name;
        const char* keys;
        std::int16_t LauncherState::*field;
        std::int16_t before;
        std::int16_t after;
    };
    // The last row pins the B toggle as 1 minus the old value: 5 gives 1 - 5 = -4, where a logical
    // not would give 0.
    const Case cases[] = {
        {"B toggles BASIC", "B", &LauncherState::basicOn, 0, 1},
        {"I toggles the SIO speed", "I", &LauncherState::xlitSioFast, 1, 0},
        {"S toggles the sound", "s", &LauncherState::soundOff, 0, 1},
        {"E switches the panel", "E", &LauncherState::emulatorPanel, 0, 1},
        {"J toggles the joystick", "J", &LauncherState::joystickFlag, 0, 1},
        {"R toggles the display", "R", &LauncherState::xlitVga, 1, 0},
        {"G toggles the language", "g", &LauncherState::xlitGerman, 0, 1},
        {"toggle of an odd value", "B", &LauncherState::basicOn, 5, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.*c.field = c.before;
        type(c.keys);
        type("Q");
        runKeys();
        EXPECT_EQ(state.*c.field, c.after);
    }
}

TEST_F(KeyLoopTest, PortKeysCountOneToFourAndSaveEveryTime) {
    struct Case {
        const char* name;
        const char* key;
        std::int16_t LauncherState::*field;
        std::int16_t before;
        std::int16_t after;
    };
    // Only 4 goes back to 1. A 7 counts on to 8, so a wrap at 4 or more would break the last row.
    const Case cases[] = {
        {"M at 4 gives 1", "M", &LauncherState::modemPort, 4, 1},
        {"M at 1 gives 2", "m", &LauncherState::modemPort, 1, 2},
        {"P at 4 gives 1", "P", &LauncherState::sio2pcPort, 4, 1},
        {"P at 7 from the file gives 8", "P", &LauncherState::sio2pcPort, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the case before would satisfy the check below.
        std::filesystem::remove(onC("KOLVE.CFG"));
        state.*c.field = c.before;
        type(c.key);
        type("Q");
        runKeys();
        EXPECT_EQ(state.*c.field, c.after);
        EXPECT_TRUE(configurationSaved());
    }
}

TEST_F(KeyLoopTest, RAndGNeverSaveByThemselves) {
    type("RGJQ");
    runKeys();
    EXPECT_FALSE(configurationSaved());
}

TEST_F(KeyLoopTest, UnknownKeysChangeNothingOnTheScreen) {
    // A run with Q alone draws the main screen that the second run is compared with.
    type("Q");
    runKeys();
    ScreenModel before = screenModel();
    type("AWYZ");  // Z is the dialogue: keep it out
    // Removes the Z just queued, before F5 goes in, so the loop gets A, W, Y and then the keys
    // below.
    console().keys.pop_back();
    press(ScanF5);
    press(ScanF10);
    type("\x7F~`Q");
    runKeys();
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            EXPECT_EQ(cell(column, row), before.at(column, row))
                << "column " << column << ", row " << row;
}

TEST_F(KeyLoopTest, SaveBoxAnswerIsReadWholeAndUsedByTheDialogueAlone) {
    struct Case {
        const char* name;
        std::string answer;
        bool saved;
    };
    // An answer that leaked into the loop would show. ESC would end it before B. PgDn is 0,51h and
    // 51h is the code of Q, so a box that read only the zero would leave a Q that ends the loop
    // with B unread.
    const Case cases[] = {
        {"Y saves", "Y", true},
        {"y saves", "y", true},
        {"N saves nothing", "N", false},
        {"1 saves nothing and mounts nothing", "1", false},
        {"PgDn saves nothing and is read whole", std::string("\0\x51", 2), false},
        {"ESC saves nothing and does not end the loop", "\x1B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(onC("KOLVE.CFG"));
        // Z, the editor's own ESC, the answer, then one more key that must
        // reach the loop.
        type("Z\x1B");
        type(c.answer);
        type("BQ");
        // B must go from 0 to 1 in each case; without this the second case would start at 1 and
        // end at 0.
        state.basicOn = 0;
        runKeys();
        EXPECT_EQ(configurationSaved(), c.saved);
        EXPECT_EQ(state.basicOn, 1) << "the key after the answer reached the loop";
        EXPECT_EQ(state.slots[1].label, SlotEmpty);
        EXPECT_TRUE(console().keys.empty());
    }
}

// The question over the configuration box.
// clang-format off
constexpr std::string_view SaveChangesBoxText[] = {
    "╔═════════════════════╗",
    "║ Save Changes? (Y/N) ║",
    "╚═════════════════════╝",
};
// One letter for each screen cell of the text row with the same index; the two R stand under the Y
// and the N.
constexpr std::string_view SaveChangesBoxColours[] = {
    "WWWWWWWWWWWWWWWWWWWWWWW",
    "WWYYYYYYYYYYYYYYYRYRYWW",
    "WWWWWWWWWWWWWWWWWWWWWWW",
};
// clang-format on

TEST_F(KeyLoopTest, SaveBoxIsDrawnOverTheEditor) {
    type("Z\x1B");
    // Stop at the answer to look at the box.
    EXPECT_THROW(runKeys(), KeyScriptEnded);
    expectPicture(28, 12, SaveChangesBoxText, SaveChangesBoxColours);
}

// A start folder typed under Z that cannot be opened is said as the main
// screen comes back, as at start-up; the key that leaves the notice does
// nothing else.
TEST_F(KeyLoopTest, AStartFolderThatCannotBeOpenedIsSaidAfterZ) {
    // Z opens the editor, 5 and the text up to Enter set the start folder, ESC leaves the editor
    // and N declines to save. The script then runs out at the notice.
    type("Z5C:\\NOT THERE\r\x1BN");
    EXPECT_THROW(runKeys(), KeyScriptEnded);
    EXPECT_EQ(state.browseDirectory.view(), "C:\\NOT THERE\\");
    EXPECT_NE(screenText(3, 13, 73).find("Cannot open C:\\NOT THERE\\ (not found). Press a key."),
              std::string::npos)
        << screenText(3, 13, 73);

    // The same script, with B for the notice and Q for the loop. A hex escape takes in the hex
    // digits after it, so a key such as B could not stand right behind \x1B.
    type("Z5C:\\NOT THERE\r\x1BNBQ");
    state.basicOn = 0;
    runKeys();
    EXPECT_EQ(state.basicOn, 0) << "B only left the notice";
    EXPECT_EQ(screenText(3, 13, 73).find("Cannot open"), std::string::npos) << "drawn over";
    EXPECT_TRUE(console().keys.empty());
}

// Enter on a folder lists it; when that listing has a drive under the
// cursor (a root that holds nothing else), the same Enter opens that drive:
// the second step sees the catalogue the first one built.
TEST_F(KeyLoopTest, EnterOnAFolderWhoseListingStartsWithADriveOpensTheDriveToo) {
    makeDirectory(root() / "E/GONE");
    mapDrives("E=" + (root() / "E").string());
    state.driveLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    state.driveExists.fill(0);
    // The table counts from 1 for A:, so C: is entry 3 and E: is entry 5.
    state.driveExists['C' - 'A' + 1] = 1;
    state.driveExists['E' - 'A' + 1] = 1;
    state.browseDirectory = "E:\\GONE\\";
    state.browseDrive = "E:";
    ASSERT_EQ(changeDirectory("E:\\"), 0);
    buildCatalogue();
    ASSERT_EQ(state.catalogue[1].name, "..");
    state.listCursor = 1;
    std::filesystem::remove(root() / "E/GONE");

    dispatchKey(characterKey(KeyEnter));

    EXPECT_EQ(state.browseDirectory, "C:\\") << "E:\\ listed only the drives, C: first";
    EXPECT_EQ(state.browseDrive, "C:");
    EXPECT_EQ(screenText(5, 1, 1), "\xC9") << "the main screen is drawn";
}
