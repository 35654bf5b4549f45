// The L screen on a real terminal: the full names shown, a name typed, and
// the entry highlighted in the file list after Enter.
#include "platform/dospath/dos_path.h"
#include "tests/support/tmux_pane.h"

class FullNamesTerminalTest : public TerminalTest {};

TEST_F(FullNamesTerminalTest, TypingANameAndEnterHighlightsItInTheFileList) {
    write("KOLVE.CFG", defaultConfiguration());
    // Four of these names part only at the year's last digit, so the prefix typed below has to run
    // that far to reach 1985.
    for (const char* year : {"1979", "1981", "1983", "1985", "1989"})
        write("ATARI/IMAGES/Long Name Disk (" + std::string(year) + ").atr", std::string(720, 'x'));
    // The DOS alias is read from the listing, so the screen checks follow whatever short name it
    // gives.
    auto listing = dospath::listingOf((work / "ATARI/IMAGES").string());
    ASSERT_TRUE(listing && listing->findHost("Long Name Disk (1985).atr"));
    std::string alias(listing->findHost("Long Name Disk (1985).atr")->dos);

    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("Disk Information")) << pane.screen();
    pane.literal("l");
    ASSERT_TRUE(pane.waitFor("Full names:")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("Long Name Disk (1979).atr")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("Long Name Disk (1989).atr")) << pane.screen();

    pane.literal("long name disk (1985");
    // The bytes C2 BB are » in UTF-8. The marks, the alias and the host name must stand side by
    // side.
    ASSERT_TRUE(pane.waitFor("\xC2\xBB\xC2\xBB " + alias + " Long Name Disk (1985).atr"))
        << pane.screen();
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("Filename: " + alias)) << pane.screen();
    // Eight characters at most are compared, which leaves out how the list sets a full-length
    // name's extension.
    EXPECT_TRUE(pane.waitFor("\xC2\xBB\xC2\xBB" + alias.substr(0, 8))) << pane.screen();
    EXPECT_TRUE(pane.waitForGone("Full names:")) << pane.screen();
    pane.literal("q");
}
