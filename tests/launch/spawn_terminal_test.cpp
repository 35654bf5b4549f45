// A launch on a real terminal: mount, F1, the tool has the terminal and
// shows what it got; a key typed while it runs is handled once it is done.
#include <sys/stat.h>

#include "tests/support/tmux_pane.h"

class SpawnTerminalTest : public TerminalTest {};

TEST_F(SpawnTerminalTest, ToolGetsTheTerminalAndTheLauncherComesBack) {
    write("KOLVE.CFG", defaultConfiguration());
    write("ATARI/IMAGES/GAME.ATR", std::string(92176, '\0'));
    // A stand-in for PC XFormer that shows its arguments and lingers.
    write("ATARI/XF/XFORMER.EXE", "#!/bin/sh\necho \"TOOL RAN: $*\"\nsleep 1.5\n");
    chmod((work / "ATARI/XF/XFORMER.EXE").c_str(), 0755);
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();

    pane.keys("Down");
    ASSERT_TRUE(pane.waitFor("Filename: GAME.ATR")) << pane.screen();
    pane.literal("1");
    ASSERT_TRUE(pane.waitFor("D1: GAME.ATR")) << pane.screen();
    pane.keys("F1");
    ASSERT_TRUE(pane.waitFor("TOOL RAN: -A -N -8 -S -J -C3 -X C:\\ATARI\\IMAGES\\GAME.ATR !!"))
        << pane.screen();
    EXPECT_NE(pane.screen().find("Spawning: C:\\ATARI\\XF\\XFORMER.EXE -A"), std::string::npos)
        << "the line drawn before the tool stays visible:\n"
        << pane.screen();
    pane.literal("b");  // left unread by the tool

    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("Basic: On ")) << "the key typed during the run was handled:\n"
                                            << pane.screen();
    EXPECT_TRUE(pane.waitFor("D1: GAME.ATR")) << pane.screen();
    pane.literal("q");
}

// The terminal keeps what a tool wrote on its normal screen while KOLVE is
// back; a resize then pushes lines of it into the history (kitty, alacritty),
// and so does clearing that screen for the exit notice (tmux, VTE). Nothing
// of it may stay above the exit notice.
TEST_F(SpawnTerminalTest, NothingOfAToolsOutputStaysAboveTheExitNotice) {
    write("KOLVE.CFG", defaultConfiguration());
    write("ATARI/IMAGES/GAME.ATR", std::string(92176, '\0'));
    write("ATARI/XF/XFORMER.EXE",
          "#!/bin/sh\nfor n in 1 2 3 4 5 6 7 8; do echo \"TOOL LINE $n\"; done\nsleep 0.5\n");
    chmod((work / "ATARI/XF/XFORMER.EXE").c_str(), 0755);
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.keys("F1");
    ASSERT_TRUE(pane.waitFor("TOOL LINE 8")) << pane.screen();
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.resize(80, 40);
    pane.resize(120, 26);
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.literal("q");
    ASSERT_TRUE(pane.waitFor("KOLVE-Launcher [VERSION 1.06]")) << pane.screen();
    const std::string after = pane.history();
    EXPECT_EQ(after.find("TOOL LINE"), std::string::npos) << after;
    EXPECT_EQ(after.find("Spawning:"), std::string::npos) << after;
}
