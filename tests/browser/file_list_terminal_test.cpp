// Walking the folders on a real terminal: into a folder with Enter and back
// through "..".
#include "tests/support/tmux_pane.h"

// Adds nothing to TerminalTest; it gives these tests a suite name of their own.
class FileListTerminalTest : public TerminalTest {};

TEST_F(FileListTerminalTest, EnterWalksIntoAFolderAndDotDotBack) {
    write("KOLVE.CFG", defaultConfiguration());
    // 92176 zero bytes are the size of a 90k image with its 16-byte header. The list goes by
    // names, so the contents do not matter.
    write("ATARI/IMAGES/GAME.ATR", std::string(92176, '\0'));
    write("ATARI/IMAGES/GAMES/PITFALL.ATR", std::string(92176, '\0'));
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("\xC2\xBB\xC2\xBB..")) << pane.screen();  // » » on ".."
    EXPECT_TRUE(pane.waitFor("\xE2\x88\x9AGAMES")) << pane.screen();   // √GAMES
    EXPECT_TRUE(pane.waitFor("GAME    .ATR")) << pane.screen();

    pane.keys("Down");
    // Waits until the marker is on GAMES before Enter is sent, since the program draws in its own
    // time.
    ASSERT_TRUE(pane.waitFor("\xC2\xBB\xC2\xBB\xE2\x88\x9AGAMES")) << pane.screen();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("PITFALL .ATR")) << pane.screen();
    // The old name has to vanish too: the new list alone could stand over remains of the old.
    EXPECT_TRUE(pane.waitForGone("GAME    .ATR")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("\xC2\xBB\xC2\xBB..")) << "the new list starts on its first row";

    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("GAME    .ATR")) << pane.screen();
    EXPECT_TRUE(pane.waitForGone("PITFALL .ATR")) << pane.screen();
    pane.literal("q");
}
