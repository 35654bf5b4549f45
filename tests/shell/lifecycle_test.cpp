/*
 * Runs the launcher from start to end and checks the exit notice, the return to the home folder
 * and the first start without a configuration. In these tests the end of the program arrives as a
 * ProgramEnded exception, which endWith() turns into an exit code. The screen, the drives and the
 * state can therefore still be examined after the program is over.
 */
#include "core/launcher_state.h"
#include "platform/dos.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

class LifecycleTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        makeDirectory(onC("ATARI/KOLVE"));
        makeDirectory(onC("GAMES"));
        state.homeDirectory = "C:\\ATARI\\KOLVE\\";
        state.homeDrive = "C:";
    }

    // A configuration in the start folder, so that start-up goes straight to
    // the main screen.
    void writeConfiguration() {
        writeFile(onC("KOLVE.CFG"),
                  "KOLVE Version 1.06\r\n1\r\n-1\r\n2\r\n3\r\nC:\\ATARI\\XF\\XFORMER.EXE\r\n"
                  "C:\\ATARI\\SIO2PC\\SIO2PC2.COM\r\nC:\\ATARI\\APE\\APE107.EXE\r\n"
                  "C:\\ATARI\\XLIT\\ATARI.EXE\r\n0\r\n1\r\nC:\\GAMES\\\r\n");
    }

    // Takes a plain function pointer, so a lambda passed here must not capture anything. A run
    // that returns normally is recorded as a failure and gives -1, which no caller expects.
    int endWith(void (*run)()) {
        try {
            run();
        } catch (const ProgramEnded& ended) {
            return ended.exitCode;
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }
};

TEST_F(LifecycleTest, ExitNoticeTitleRowAndFrame) {
    EXPECT_EQ(endWith([] { exitSequence(); }), 0);
    EXPECT_CELLS(1, 1, " \xC9", LightGrey, Black);
    EXPECT_CELLS(3, 1, std::string(73, '\xCD'), LightGrey, Black);
    EXPECT_CELLS(76, 1, "\xBB", LightGrey, Black);
    EXPECT_CELLS(2, 2, "\xBA", LightGrey, Black);
    // The pieces of the title join without a gap: 16 characters from column 11 reach 26, and 12
    // more from 27 reach 38, so the bracket closes at 39.
    EXPECT_CELLS(11, 2, "KOLVE-Launcher [", White, Black);
    EXPECT_CELLS(27, 2, "VERSION 1.06", Yellow, Black);
    EXPECT_CELLS(39, 2, "]", White, Black);
    EXPECT_CELLS(76, 2, "\xBA", LightGrey, Black);
    // Follows the left border down to find the bottom row, so that the notice may gain or lose
    // lines without changing this test.
    int bottom = 3;
    while (bottom < 25 && cell(2, bottom).ch == 0xBA) ++bottom;
    EXPECT_CELLS(2, bottom, "\xC8" + std::string(73, '\xCD') + "\xBC", LightGrey, Black);
    EXPECT_EQ(cursorRow(), bottom + 1) << "the cursor ends below the notice";
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(screenModel().cursorShape, CursorNormal);
    EXPECT_EQ(screenText(77, 1, 4), "    ") << "nothing beyond the frame";
}

TEST_F(LifecycleTest, ExitReturnsToTheHomeDriveAndDirectory) {
    mapDrives("D=" + (root() / "D").string());
    makeDirectory(root() / "D" / "X");
    // Moves C: away from home first, so that the check at the end shows its directory being put
    // back and not merely left alone.
    ASSERT_EQ(changeDirectory("C:\\GAMES"), 0);
    ASSERT_EQ(changeDirectory("D:\\X"), 0);
    EXPECT_EQ(endWith([] { exitSequence(); }), 0);
    EXPECT_EQ(currentDrive(), 3);
    // Home is stored with a closing backslash, but the current directory is reported without one.
    EXPECT_EQ(currentDirectory(3), "C:\\ATARI\\KOLVE");
}

TEST_F(LifecycleTest, EmptyComspecRunsNoShellCommand) {
    ASSERT_EQ(changeDirectory("C:\\GAMES"), 0);
    setenv("COMSPEC", "", 1);
    EXPECT_EQ(endWith([] { exitSequence(); }), 0);
    unsetenv("COMSPEC");
    // The exit still succeeds, yet the directory stays where the test put it. So the return home
    // is the work of the command interpreter and not of the exit itself.
    EXPECT_EQ(currentDirectory(3), "C:\\GAMES");
}

TEST_F(LifecycleTest, QAsTheFirstKeyEndsWithTheNotice) {
    writeConfiguration();
    type("Q");
    EXPECT_EQ(endWith([] { runLauncher(); }), 0);
    EXPECT_CELLS(11, 2, "KOLVE-Launcher [", White, Black);
}

TEST_F(LifecycleTest, AKeyboardThatGoesAwayEndsAsQWould) {
    writeConfiguration();
    // Makes an empty key queue read as the end of input. Without this the read after B would throw
    // KeyScriptEnded, which endWith() does not catch.
    console().endOfInputWhenEmpty = true;
    type("B");
    EXPECT_EQ(endWith([] { runLauncher(); }), 0);
    EXPECT_CELLS(11, 2, "KOLVE-Launcher [", White, Black);
    EXPECT_EQ(state.basicOn, 1);
}

TEST_F(LifecycleTest, StartUpLabelsEverySlotEmpty) {
    writeConfiguration();
    type("Q");
    EXPECT_EQ(endWith([] { runLauncher(); }), 0);
    for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(state.slots[slot].label, SlotEmpty);
    EXPECT_TRUE(state.slots[1].path.empty());
}

TEST_F(LifecycleTest, FirstStartInAnEmptyFolderOpensTheEditorThenTheMainScreen) {
    type("\x1B");  // leaves the editor
    // Start-up returns to its caller, so endWith() is not needed. The single ESC is the only key
    // in the script: a further read would throw and fail the test.
    startUp();
    EXPECT_EQ(screenModel().cursorShape, CursorHidden);
    EXPECT_CELLS(11, 2, "KOLVE-Launch Utility", Yellow, Blue);
    EXPECT_EQ(readFile(onC("KOLVE.CFG")).size(), 161u);
    EXPECT_EQ(readFile(onC("KOLVE.DAT")).size(), 152u);
}
