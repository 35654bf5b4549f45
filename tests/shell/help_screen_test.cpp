#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

namespace {

constexpr int FirstRow = 2, LastRow = 24;

// A key as the main loop holds it in lastKey and lastScan.
struct Key {
    unsigned char key;
    unsigned char scan;
};

std::vector<Key> everyKey() {
    std::vector<Key> keys;
    for (int c = 1; c <= 255; ++c)
        if (c != '@') keys.push_back({static_cast<unsigned char>(c), 0});
    for (int scan = 0; scan <= 255; ++scan) keys.push_back({'@', static_cast<unsigned char>(scan)});
    keys.push_back({'@', 0});
    return keys;
}

bool matches(const KeyRow& row, Key key) {
    state.lastKey = key.key;
    state.lastScan = key.scan;
    return row.matches();
}

// A row that answers every key sets up the rows after it; it is no key.
bool answersEveryKey(const KeyRow& row) {
    for (Key key : everyKey())
        if (!matches(row, key)) return false;
    return true;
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

    // Where the key's text stands in light red with its help right after
    // it, within the two columns; 0 when nowhere.
    int rowShowing(std::string_view keys, std::string_view helpStart) {
        const std::string entry = std::string(keys) + " " + std::string(helpStart);
        for (int row = FirstRow; row <= LastRow; ++row) {
            const std::string text = screenRow(row);
            for (std::size_t at = text.find(entry); at != std::string::npos;
                 at = text.find(entry, at + 1)) {
                if (cell(static_cast<int>(at) + 1, row).fg == LightRed) return row;
            }
        }
        return 0;
    }
};

}  // namespace

// Every key that the main screen's table acts on has its line of help, and
// the help screen shows that line: a key added to the table without one,
// or one that the screen leaves out, fails here.
TEST_F(HelpScreenTest, EveryKeyOfTheTableIsOnTheHelpScreen) {
    for (int highlighted = 1; highlighted <= 3; ++highlighted) {
        state.listCursor = static_cast<decltype(state.listCursor)>(highlighted);
        for (const KeyRow& row : mainKeyTable()) {
            if (!row.help.empty() || answersEveryKey(row)) continue;
            for (Key key : everyKey())
                EXPECT_FALSE(matches(row, key))
                    << "key " << int(key.key) << "/" << int(key.scan) << " runs a row without help";
        }
    }
    type(" ");
    showHelpScreen();
    EXPECT_TRUE(console().keys.empty());
    int shown = 0;
    for (const KeyRow& row : mainKeyTable()) {
        if (row.help.empty()) continue;
        SCOPED_TRACE(std::string(row.keys));
        const std::string_view firstWord = row.help.substr(0, row.help.find(' '));
        EXPECT_NE(rowShowing(row.keys, firstWord), 0) << "not on the help screen";
        ++shown;
    }
    EXPECT_GT(shown, 0);
    for (const char* key : {"N", "K", "X", "H", "@ #", "F1 to F4", "Q, Esc"})
        EXPECT_NE(rowShowing(key, ""), 0) << key;
}

TEST_F(HelpScreenTest, AnyKeyReturnsAndTheScreenIsInTheMainScreensColours) {
    press(0x3B);  // F1: both codes are taken
    showHelpScreen();
    EXPECT_TRUE(console().keys.empty());
    EXPECT_CELLS(1, 1, "\xDA\xC4\xC4", White, Black);
    EXPECT_CELLS(4, 1, "Keys of the Main Screen:", Yellow, Black);
    EXPECT_CELLS(79, 25, "\xD9", White, Black);
    EXPECT_CELLS(28, 25, " Press any key to return ", Yellow, Black);
    EXPECT_EQ(cell(80, 1).ch, ' ');
}
