/*
 * Runs the launcher from start-up to its exit and checks what each end leaves on the screen, in
 * the current directory and in the files. The exit is thrown as ProgramEnded, which endWith()
 * turns into an exit code, so the state can still be examined afterwards. startUp() returns once
 * the main screen is drawn, while runLauncher() goes on into the key loop. Resetting the global
 * state makes the next call a new run in which only the files on disk carry over.
 */
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos.h"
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
        // The last line is the start folder, C:\GAMES\, which the tests below leave empty, remove
        // or fill.
        writeFile(onC("KOLVE.CFG"),
                  "KOLVE Version 1.06\r\n1\r\n-1\r\n2\r\n3\r\nC:\\ATARI\\XF\\XFORMER.EXE\r\n"
                  "C:\\ATARI\\SIO2PC\\SIO2PC2.COM\r\nC:\\ATARI\\APE\\APE107.EXE\r\n"
                  "C:\\ATARI\\XLIT\\ATARI.EXE\r\n0\r\n1\r\nC:\\GAMES\\\r\n");
    }

    // Takes a plain function pointer, so the lambdas passed in cannot capture anything. A run that
    // returns instead of ending is reported as a failure, and -1 keeps it from matching the
    // expected 0.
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

// What the terminal keeps after the launcher.
// clang-format off
constexpr std::string_view ExitNoticeText[] = {
    " ╔═════════════════════════════════════════════════════════════════════════╗",
    " ║        KOLVE-Launcher [VERSION 1.06]                                    ║",
    " ║                                                                         ║",
    " ║  The launcher for Atari 8-bit emulators and SIO tools.                  ║",
    " ║  Comments live in KOLVE.DAT, saved settings in KOLVE.CFG.               ║",
    " ╚═════════════════════════════════════════════════════════════════════════╝",
};
// One letter for each cell of the text row with the same index. In the title row ten G cover the
// margin and frame, so the title starts at column 11.
constexpr std::string_view ExitNoticeColours[] = {
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGWWWWWWWWWWWWWWWWYYYYYYYYYYYYWGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
};
// clang-format on

TEST_F(LifecycleTest, ExitNoticeTitleRowAndFrame) {
    EXPECT_EQ(endWith([] { exitSequence(); }), 0);
    expectPicture(1, 1, ExitNoticeText, ExitNoticeColours, true);
    EXPECT_EQ(cursorRow(), 7) << "the cursor ends below the notice";
    EXPECT_EQ(cursorColumn(), 1);
    // The main screen hides the cursor, so the exit has to bring it back.
    EXPECT_EQ(screenModel().cursorShape, CursorNormal);
}

TEST_F(LifecycleTest, ExitReturnsToTheHomeDriveAndDirectory) {
    mapDrives("D=" + (root() / "D").string());
    makeDirectory(root() / "D" / "X");
    // C: leaves the home folder before D: is entered, so the exit has to restore both the drive
    // and the directory on C:. Drives count from 1 for A:, which makes C: 3.
    ASSERT_EQ(changeDirectory("C:\\GAMES"), 0);
    ASSERT_EQ(changeDirectory("D:\\X"), 0);
    EXPECT_EQ(endWith([] { exitSequence(); }), 0);
    EXPECT_EQ(currentDrive(), 3);
    EXPECT_EQ(currentDirectory(3), "C:\\ATARI\\KOLVE");
}

TEST_F(LifecycleTest, EmptyComspecRunsNoShellCommand) {
    ASSERT_EQ(changeDirectory("C:\\GAMES"), 0);
    setenv("COMSPEC", "", 1);
    EXPECT_EQ(endWith([] { exitSequence(); }), 0);
    // The environment belongs to the whole process and would carry the setting into later tests.
    unsetenv("COMSPEC");
    EXPECT_EQ(currentDirectory(3), "C:\\GAMES");
}

TEST_F(LifecycleTest, QAsTheFirstKeyEndsWithTheNotice) {
    writeConfiguration();
    type("Q");
    EXPECT_EQ(endWith([] { runLauncher(); }), 0);
    // The main screen has its own title at these same cells, in yellow on blue, so the bracket and
    // the colours tell the notice from it.
    EXPECT_CELLS(11, 2, "KOLVE-Launcher [", White, Black);
}

TEST_F(LifecycleTest, AKeyboardThatGoesAwayEndsAsQWould) {
    writeConfiguration();
    // Makes an empty queue count as the end of input, where it would otherwise throw
    // KeyScriptEnded.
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
    type(" ");     // the notice that the default start folder is not there
    startUp();
    EXPECT_EQ(screenModel().cursorShape, CursorHidden);
    EXPECT_CELLS(11, 2, "KOLVE-Launch Utility", Yellow, Blue);
    // The exact sizes pin the files a first start writes; a default of another length changes
    // them.
    EXPECT_EQ(readFile(onC("KOLVE.CFG")).size(), 161u);
    EXPECT_EQ(readFile(onC("KOLVE.DAT")).size(), 152u);
}

// A start folder that cannot be opened is said with the notice of Enter on
// a folder that is gone, never shown as a silent list of drives; a key
// leaves it for the main screen.
TEST_F(LifecycleTest, AStartFolderThatIsGoneIsSaidAtStartUp) {
    writeConfiguration();
    std::filesystem::remove(onC("GAMES"));
    EXPECT_THROW(startUp(), KeyScriptEnded);
    EXPECT_NE(screenText(3, 13, 73).find(" Cannot open C:\\GAMES\\ (not found). Press a key. "),
              std::string::npos)
        << screenText(3, 13, 73);
    EXPECT_EQ(state.browseDirectory.view(), "C:\\GAMES\\");

    // Begins a new run; the folder is still missing, and this time a key is there for the notice.
    state = LauncherState{};
    type(" ");
    startUp();
    EXPECT_EQ(screenText(3, 13, 73).find("Cannot open"), std::string::npos) << "drawn over";
    EXPECT_EQ(screenText(6, 5, 2), "C:") << "the drives are listed";
    EXPECT_TRUE(console().keys.empty());

    makeDirectory(onC("GAMES"));
    state = LauncherState{};
    // No key is queued, so a notice waiting for one would throw here.
    startUp();
    EXPECT_EQ(screenText(6, 5, 2), "..") << "an empty folder opens without a word";
}

// Leaving keeps the drives as the last run's disk set; the next start
// begins with every drive empty, and K then Enter gives them back.
TEST_F(LifecycleTest, TheDrivesOfTheLastRunComeBackWithKThenEnter) {
    writeConfiguration();
    writeFile(onC("GAMES/GAME.ATR"), "image");
    press(ScanDown);  // from ".." to GAME.ATR
    type("1Q");
    EXPECT_EQ(endWith([] { runLauncher(); }), 0);
    ASSERT_EQ(state.slots[1].label.view(), "GAME.ATR");

    state = LauncherState{};
    // This run ends with all drives empty, yet the third run still gets GAME.ATR back: leaving
    // with empty drives must not replace the kept set.
    type("Q");
    EXPECT_EQ(endWith([] { runLauncher(); }), 0);
    for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(state.slots[slot].label, SlotEmpty) << slot;

    state = LauncherState{};
    type("K\r\x1BQ");
    EXPECT_EQ(endWith([] { runLauncher(); }), 0);
    EXPECT_EQ(state.slots[1].label.view(), "GAME.ATR");
    EXPECT_EQ(state.slots[1].path.view(), "C:\\GAMES\\");
    for (int slot = 2; slot <= 8; ++slot) EXPECT_EQ(state.slots[slot].label, SlotEmpty) << slot;
}
