// A comment across two runs of the real launcher while a long name sorting
// before its image arrives in the folder.
#include <string>

#include "tests/support/tmux_pane.h"

class NamesDriftTerminalTest : public TerminalTest {};

TEST_F(NamesDriftTerminalTest, ACommentStaysOnItsImageAcrossRuns) {
    write("KOLVE.CFG", defaultConfiguration());
    write("ATARI/IMAGES/Pitfall II B.atr", std::string(92176, '\0'));
    {
        // This inner block ends the first pane's lifetime before the second image is written, so
        // the pane below starts a new run that has only the files to go by.
        Pane pane(work, kolve.string());
        ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
        pane.keys("Down");
        ASSERT_TRUE(pane.waitFor("Filename: PIT~WQZL.ATR")) << pane.screen();
        pane.literal("c");
        pane.literal("THE B SIDE");
        pane.keys("Escape");
        ASSERT_TRUE(pane.waitFor("THE B SIDE   ")) << pane.screen();
        // Waiting for this text lets the first run react to the key before the block closes.
        pane.literal("q");
        ASSERT_TRUE(pane.waitFor("KOLVE-Launcher [")) << pane.screen();
    }

    write("ATARI/IMAGES/Pitfall II A.atr", std::string(92176, '\0'));
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.keys("Down");
    // By alias PIT~WQZL would sort before PIT~ZVRP, yet the first Down reaches the new image, so
    // the order shown is not that of the aliases.
    ASSERT_TRUE(pane.waitFor("Filename: PIT~ZVRP.ATR")) << "the new image comes first\n"
                                                        << pane.screen();
    EXPECT_TRUE(pane.waitFor("NONE ENTERED!")) << pane.screen();
    pane.keys("Down");
    ASSERT_TRUE(pane.waitFor("Filename: PIT~WQZL.ATR")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("THE B SIDE   ")) << "the comment stayed on B\n" << pane.screen();
    pane.literal("q");
}
