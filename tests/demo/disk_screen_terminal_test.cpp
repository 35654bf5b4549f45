// Key D on a real terminal: the demo world's DOS disk shows its directory,
// and Esc brings the main screen back with the disk still highlighted.
#include "demo/disk_images.h"
#include "tests/support/tmux_pane.h"

class DiskScreenTerminalTest : public TerminalTest {};

TEST_F(DiskScreenTerminalTest, DShowsTheDemoDiskAndEscapeReturns) {
    const demo::Bytes disk = demo::makeImage(demo::ImageKind::AtrDos2, "FILES");
    write("KOLVE.CFG", defaultConfiguration());
    write("ATARI/IMAGES/FILES.ATR", std::string(disk.begin(), disk.end()));
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("FILES   .ATR")) << pane.screen();
    pane.keys("Down");
    ASSERT_TRUE(
        pane.waitFor("\xC2\xBB\xC2\xBB"
                     "FILES   .ATR"))
        << pane.screen();  // »»

    pane.literal("d");
    ASSERT_TRUE(pane.waitFor("Disk Contents:")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("C:\\ATARI\\IMAGES\\FILES.ATR")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("Atari DOS 2.0S: VTOC at sector 360, 707 usable sectors"))
        << pane.screen();
    // The entries stand in their order across the line.
    EXPECT_TRUE(pane.waitFor(" README   TXT       001  *HELLO    LST       001   SCORES   DAT"))
        << pane.screen();
    EXPECT_TRUE(pane.waitFor("\xE2\x94\x82 -OLDNOTES TXT       001   ")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("701 free sectors")) << pane.screen();
    EXPECT_EQ(pane.screen().find("KOLVE-Launch Utility"), std::string::npos);

    pane.keys("Escape");
    ASSERT_TRUE(pane.waitForGone("Disk Contents:")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("KOLVE-Launch Utility")) << pane.screen();
    EXPECT_TRUE(
        pane.waitFor("\xC2\xBB\xC2\xBB"
                     "FILES   .ATR"))
        << "the same row highlighted";
    EXPECT_TRUE(pane.waitFor("Filename: FILES.ATR")) << pane.screen();
    pane.literal("q");
}
