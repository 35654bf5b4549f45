// The main screen on a real terminal made wider and narrower: the 80x25
// screen stays as it is, the columns beside it show the host names, and
// nothing of them stays behind at 80 columns.
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/long_names.h"
#include "tests/support/tmux_pane.h"

namespace {

// Splits a pane capture at line feeds and cuts trailing blanks, so that rows of captures taken at
// different widths can be compared.
std::vector<std::string> linesOf(const std::string& screen) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) {
        // On an all-blank row find_last_not_of gives npos; adding 1 wraps to 0 and the row becomes
        // empty.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

class WideColumnsTerminalTest : public TerminalTest {};

TEST_F(WideColumnsTerminalTest, AWiderWindowShowsTheHostNamesAndNarrowingLeavesNoTrace) {
    using namespace long_names;
    write("KOLVE.CFG", defaultConfiguration());
    for (std::string_view name : {UltimaSideA, UltimaSideB, Pitfall, PitfallA})
        write("ATARI/IMAGES/" + std::string(name), std::string(92176, '\0'));

    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("Disk Information")) << pane.screen();
    pane.keys("Down");
    pane.keys("Down");
    ASSERT_TRUE(pane.waitFor("Pitfall II - Lost Caver...1984)(Activision)[a].atr"))
        << "row 19 names the highlighted alias\n"
        << pane.screen();
    // Taken only once row 19 shows the alias, because both later comparisons use this capture as
    // their reference.
    const std::vector<std::string> narrow = linesOf(pane.screen());

    pane.resize(160, 40);
    ASSERT_TRUE(pane.waitFor("Full names:")) << pane.screen();
    ASSERT_TRUE(pane.waitFor(std::string(UltimaSideB))) << pane.screen();
    const std::vector<std::string> wide = linesOf(pane.screen());
    ASSERT_GE(wide.size(), 25u);
    // rfind from position 0 is a prefix test: a wide row must begin with its narrow row, and may
    // go on beyond it.
    for (std::size_t r = 0; r < 25 && r < narrow.size(); ++r)
        EXPECT_EQ(wide[r].rfind(narrow[r], 0), 0u)
            << "row " << r + 1 << " of the 80x25 screen moved:\n"
            << wide[r] << "\n"
            << narrow[r];
    // The bytes C2 BB are UTF-8 for the mark » that stands doubled before the highlighted name.
    EXPECT_NE(pane.screen().find("\xC2\xBB\xC2\xBB" + std::string(PitfallA)), std::string::npos)
        << pane.screen();

    pane.resize(80, 25);
    ASSERT_TRUE(pane.waitForGone("Full names:")) << pane.screen();
    EXPECT_EQ(linesOf(pane.screen()), narrow);

    // Moved while at 80 columns, so the marks at 200 must follow the new highlight and not the
    // earlier wide drawing.
    pane.keys("Up");
    pane.resize(200, 30);
    ASSERT_TRUE(pane.waitFor("\xC2\xBB\xC2\xBB" + std::string(Pitfall) + " ")) << pane.screen();
    pane.literal("q");
}
