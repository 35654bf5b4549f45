// The first start on a real terminal: the configuration box on a screen of
// its own, and the file written after ESC.
#include "tests/support/tmux_pane.h"

class FirstStartTerminalTest : public TerminalTest {};

TEST_F(FirstStartTerminalTest, EmptyFolderShowsTheEditorAndWritesTheDefaults) {
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("KOLVE Configuration Screen")) << pane.screen();
    std::string screen = pane.screen();
    // Row 1: the box alone, nothing of the status text beside it.
    EXPECT_EQ(screen.substr(0, screen.find('\n')).substr(0, 13), "          \xE2\x94\x8C")
        << screen;
    EXPECT_NE(screen.find("C:\\ATARI\\XF\\XFORMER.EXE"), std::string::npos) << screen;
    EXPECT_NE(screen.find("XFormer Autodetect!"), std::string::npos) << screen;
    EXPECT_TRUE(read("KOLVE.CFG").empty()) << "nothing is written before ESC";

    pane.keys("Escape");
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    EXPECT_EQ(read("KOLVE.CFG"), defaultConfiguration());
    EXPECT_EQ(read("KOLVE.DAT").size(), 152u);
    // The default start folder is not in an empty folder, and the main
    // screen says so rather than listing the drives alone.
    ASSERT_TRUE(pane.waitFor("Cannot open C:\\ATARI\\IMAGES\\ (not found). Press a key."))
        << pane.screen();
    pane.keys("Space");
    pane.literal("q");
    EXPECT_TRUE(pane.waitFor("KOLVE-Launcher [VERSION 1.06]")) << pane.screen();
}
