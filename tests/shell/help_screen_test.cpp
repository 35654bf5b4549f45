#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/key_help.h"
#include "core/launcher_state.h"
#include "platform/console/console_backend.h"
#include "platform/console/keyboard.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

namespace {

constexpr int FirstRow = 2, LastRow = 24;

std::string rowText(const ScreenModel& screen, int row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column)
        text.push_back(static_cast<char>(screen.at(column, row).ch));
    return text;
}

// Where on the page the key's text stands in light red with its help right
// after it, within the two columns; 0 when nowhere.
int rowShowing(const ScreenModel& page, std::string_view keys, std::string_view helpStart) {
    const std::string entry = std::string(keys) + " " + std::string(helpStart);
    for (int row = FirstRow; row <= LastRow; ++row) {
        const std::string text = rowText(page, row);
        for (std::size_t at = text.find(entry); at != std::string::npos;
             at = text.find(entry, at + 1)) {
            if (page.at(static_cast<int>(at) + 1, row).fg == LightRed) return row;
        }
    }
    return 0;
}

class HelpScreenTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        state.catalogue[1].name = "..";
        state.catalogue[1].kind = Directory;
        state.catalogue[2].name = "C:";
        state.catalogue[2].kind = Drive;
        state.catalogue[3].name = "GAME.ATR";
        state.catalogue[3].kind = ImageFile;
        state.entryCount = 3;
        state.cableEnabled = 1;
    }

    // Every page that `show` draws, as it stands when it waits for its key:
    // page n is the screen that waits after n keys turned the pages before.
    std::vector<ScreenModel> pagesOf(const std::function<void()>& show) {
        std::vector<ScreenModel> pages;
        for (int turned = 0; turned < 20; ++turned) {
            console().keys.clear();
            type(std::string(static_cast<std::size_t>(turned), ' '));
            try {
                show();
            } catch (const KeyScriptEnded&) {
                pages.push_back(screenModel());
                continue;
            }
            return pages;
        }
        ADD_FAILURE() << "the help never returns";
        return pages;
    }

    // The pages on which the key's entry stands.
    static int pagesShowing(const std::vector<ScreenModel>& pages, std::string_view keys,
                            std::string_view helpStart) {
        int count = 0;
        for (const ScreenModel& page : pages)
            if (rowShowing(page, keys, helpStart) != 0) ++count;
        return count;
    }
};

}  // namespace

// Every row of the main screen's tables has its line of help, and the help
// screen shows that line: a row added without one, or one that the screen
// leaves out, fails here.
TEST_F(HelpScreenTest, EveryKeyOfTheTablesIsOnTheHelpScreen) {
    const std::vector<ScreenModel> pages = pagesOf(showHelpScreen);
    ASSERT_FALSE(pages.empty());
    int shown = 0;
    for (std::span<const MainKeyRow> table : {fileListKeyTable(), commandKeyTable()}) {
        for (const MainKeyRow& row : table) {
            SCOPED_TRACE(std::string(row.keys));
            ASSERT_FALSE(row.help.empty()) << "a row without help";
            const std::string_view firstWord = row.help.substr(0, row.help.find(' '));
            EXPECT_NE(pagesShowing(pages, row.keys, firstWord), 0) << "not on the help screen";
            ++shown;
        }
    }
    EXPECT_GT(shown, 0);
    for (const char* key : {"N", "K", "X", "H", "@ #", "F1 to F4", "Q, Esc"})
        EXPECT_NE(pagesShowing(pages, key, ""), 0) << key;
}

// The lines of the help's two columns in reading order: page after page,
// the left column, then the right one.
struct HelpColumnLine {
    std::string text;
    int colour;  // of its first cell
};
std::vector<HelpColumnLine> columnLines(const std::vector<ScreenModel>& pages) {
    std::vector<HelpColumnLine> lines;
    for (const ScreenModel& page : pages)
        for (int start : {3, 41})
            for (int row = FirstRow; row <= LastRow; ++row) {
                std::string text;
                for (int column = start; column < start + 37; ++column)
                    text.push_back(static_cast<char>(page.at(column, row).ch));
                lines.push_back({text, page.at(start, row).fg});
            }
    return lines;
}

// The main screen's keys come first, under its title, Q and Esc among them;
// then each other screen's keys follow its heading, each key in light red
// with its help beside it or, for a long list of keys, below.
TEST_F(HelpScreenTest, EveryOtherScreensKeysStandUnderItsHeading) {
    const std::vector<ScreenModel> pages = pagesOf(showHelpScreen);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(rowText(pages.front(), 1).substr(3, 24), "Keys of the Main Screen:");
    EXPECT_NE(rowShowing(pages.front(), "Q, Esc", "leave"), 0) << "Q, Esc on the first page";
    EXPECT_EQ(rowText(pages.back(), 1).substr(3, 26), "Keys of the Other Screens:");

    const std::vector<HelpColumnLine> lines = columnLines(pages);
    const std::vector<ScreenKeys> screens = otherScreensKeys();
    std::size_t at = 0;
    for (const ScreenKeys& screen : screens) {
        SCOPED_TRACE(std::string(screen.heading));
        EXPECT_LE(screen.heading.size(), 37u) << "wider than a column";
        while (at < lines.size() &&
               !(lines[at].text.rfind(screen.heading, 0) == 0 && lines[at].colour == Yellow))
            ++at;
        ASSERT_LT(at, lines.size()) << "no heading, or not after the screen before";
        std::size_t next = at + 1;
        for (const KeyRowFace& row : screen.rows) {
            SCOPED_TRACE(std::string(row.keys));
            const std::string_view firstWord = row.help.substr(0, row.help.find(' '));
            while (next < lines.size() &&
                   !(lines[next].text.rfind(row.keys, 0) == 0 && lines[next].colour == LightRed))
                ++next;
            ASSERT_LT(next, lines.size()) << "not on the help screen under its heading";
            const std::string beside = lines[next].text.substr(row.keys.size());
            const bool helpBeside = beside.rfind(" " + std::string(firstWord), 0) == 0;
            const bool helpBelow =
                next + 1 < lines.size() &&
                lines[next + 1].text.rfind("  " + std::string(firstWord), 0) == 0;
            EXPECT_TRUE(helpBeside || helpBelow) << lines[next].text;
        }
    }
}

// However the groups fall, a heading never stands alone at the foot of a
// column, and a group that a column can hold is not broken: its keys all
// stand under its heading.
TEST_F(HelpScreenTest, AGroupStandsWholeUnderItsHeading) {
    const std::vector<std::string> headings = {
        "One:", "Two:", "Three:", "Four:", "Five:", "Six:", "Seven:", "Eight:", "Nine:", "Ten:"};
    HelpPart part{"Keys of the Other Screens:", {}};
    std::vector<int> sizes;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        HelpGroup group{headings[i], {}};
        for (std::size_t k = 0; k < 3 + i % 4; ++k)
            group.lines.push_back(
                {"K", k == 0 ? "does a thing whose words run on past the width of one column"
                             : "does a thing"});
        sizes.push_back(static_cast<int>(group.lines.size()));
        part.groups.push_back(group);
    }
    const HelpPart parts[] = {part};
    const std::vector<ScreenModel> pages = pagesOf([&] { showKeyHelp(parts); });
    ASSERT_GE(pages.size(), 2u);
    std::size_t found = 0;
    for (const ScreenModel& page : pages)
        for (int start : {3, 41})
            for (int row = FirstRow; row <= LastRow; ++row) {
                if (page.at(start, row).fg != Yellow || page.at(start, row).ch == ' ') continue;
                ASSERT_LT(found, sizes.size());
                int keys = 0;
                for (int below = row + 1; below <= LastRow; ++below)
                    if (page.at(start, below).ch == 'K' && page.at(start, below).fg == LightRed)
                        ++keys;
                    else if (page.at(start, below).ch != ' ')
                        break;
                EXPECT_EQ(keys, sizes[found]) << headings[found];
                ++found;
            }
    EXPECT_EQ(found, headings.size());
}

TEST_F(HelpScreenTest, AnyKeyReturnsAndTheScreenIsInTheMainScreensColours) {
    // On the last page, as on the only one: F1 there returns.
    const std::size_t pages = pagesOf(showHelpScreen).size();
    console().keys.clear();
    for (std::size_t page = 0; page < pages; ++page) press(0x3B);  // F1: both codes are taken
    showHelpScreen();
    EXPECT_TRUE(console().keys.empty());
    EXPECT_CELLS(1, 1, "\xDA\xC4\xC4", White, Black);
    EXPECT_CELLS(4, 1, "Keys of the Other Screens:", Yellow, Black);
    EXPECT_CELLS(79, 25, "\xD9", White, Black);
    EXPECT_CELLS(28, 25, " Press any key to return ", Yellow, Black);
    EXPECT_EQ(cell(80, 1).ch, ' ');
}

// However many keys a screen has, each stands whole on one page and the
// last ones (Q, Esc) are never pushed off: what does not fit goes on to the
// next page, and the pages before say that more follows.
TEST_F(HelpScreenTest, KeysBeyondOnePageGoOnToTheNextWithNoneLost) {
    std::vector<std::string> names;
    std::vector<HelpLine> lines;
    for (int i = 1; i <= 70; ++i) names.push_back("K" + std::to_string(i));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Every fifth entry takes two rows.
        const char* help = i % 5 == 4 ? "does a thing whose words run on past the width of one "
                                        "column and so take a second row"
                                      : "does a thing";
        lines.push_back({names[i], help});
    }
    lines.push_back({"Q, Esc", "leave KOLVE"});
    const std::vector<ScreenModel> pages =
        pagesOf([&] { showKeyHelp("Keys of the Main Screen:", lines); });

    ASSERT_GE(pages.size(), 2u);
    for (const HelpLine& line : lines) {
        SCOPED_TRACE(std::string(line.keys));
        EXPECT_EQ(pagesShowing(pages, line.keys, "does"), line.keys == "Q, Esc" ? 0 : 1);
    }
    EXPECT_NE(rowShowing(pages.back(), "Q, Esc", "leave KOLVE"), 0) << "Q, Esc on the last page";
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const std::string bottom = rowText(pages[page], 25);
        const bool last = page + 1 == pages.size();
        EXPECT_NE(bottom.find(last ? " Press any key to return " : " any other key for more "),
                  std::string::npos)
            << bottom;
        EXPECT_EQ(rowText(pages[page], 1).substr(3, 24), "Keys of the Main Screen:");
    }
    // A two-row entry never has its second row under the frame.
    for (std::size_t i = 4; i < names.size(); i += 5)
        for (const ScreenModel& page : pages)
            EXPECT_LT(rowShowing(page, names[i], "does"), LastRow) << names[i];
}

TEST_F(HelpScreenTest, EscOnAnEarlierPageReturnsAtOnce) {
    std::vector<HelpLine> lines(100, {"K", "does a thing"});
    type("\x1B");
    showKeyHelp("Keys of the Main Screen:", lines);
    EXPECT_TRUE(console().keys.empty());
    EXPECT_EQ(console().reads, 1);
}
