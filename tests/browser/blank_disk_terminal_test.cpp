// A new blank disk made on a real terminal: N, the name, the kind, Enter.
#include <filesystem>

#include "tests/support/tmux_pane.h"

class BlankDiskTerminalTest : public TerminalTest {};

TEST_F(BlankDiskTerminalTest, NMakesTheDiskAndTheListShowsItHighlighted) {
    write("KOLVE.CFG", defaultConfiguration());
    // The size of a single density image: 16 + 720 x 128 = 92176 bytes.
    write("ATARI/IMAGES/GAME.ATR", std::string(92176, '\0'));
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("GAME    .ATR")) << pane.screen();
    pane.literal("n");
    ASSERT_TRUE(pane.waitFor("New Blank Disk:")) << pane.screen();
    pane.literal("fresh");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("Name: FRESH.ATR")) << pane.screen();
    pane.literal("4");
    pane.keys("Enter");
    // The literal is split because the F of FRESH is a hex digit and would be read into the escape
    // before it.
    ASSERT_TRUE(
        pane.waitFor("\xC2\xBB\xC2\xBB"
                     "FRESH   .ATR"))
        << pane.screen();
    EXPECT_TRUE(pane.waitFor("Disk Size: 359k")) << pane.screen();
    // Three sectors of 128 bytes and 1437 of 256 after a 16-byte header: 16 + 384 + 367872.
    EXPECT_EQ(std::filesystem::file_size(work / "ATARI/IMAGES/FRESH.ATR"), 368272u);
    pane.literal("q");
}
