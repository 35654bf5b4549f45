// The main screen's key tables: each row answers to the keys it names, and
// to those alone; the first row that takes a key is the only one to act;
// an action draws nothing of the main screen and says what to redraw.
#include "core/key_table.h"

#include <string>
#include <vector>

#include "browser/browser.h"
#include "core/command_key.h"
#include "core/launcher_state.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

namespace {

// Every key value there is: the 256 ordinary ones and the 256 extended.
std::vector<KeyValue> everyKey() {
    std::vector<KeyValue> keys;
    for (int c = 0; c <= 255; ++c) keys.push_back(characterKey(static_cast<unsigned char>(c)));
    for (int scan = 0; scan <= 255; ++scan)
        keys.push_back(extendedKey(static_cast<unsigned char>(scan)));
    return keys;
}

std::string named(KeyValue key) {
    return (key.extended ? "extended " + std::to_string(key.scan)
                         : "character " + std::to_string(key.ch));
}

class KeyTableTest : public KolveTest {
  protected:
    void SetUp() override {
        KolveTest::SetUp();
        state.catalogue[1] = {"GAME.ATR", ImageFile, 1};
        state.catalogue[2] = {"GAMES", Directory, 0};
        state.catalogue[3] = {"C:", Drive, 0};
        state.entryCount = 3;
        state.listCursor = 1;
        state.cableEnabled = 1;
        for (int slot = 1; slot <= 8; ++slot) state.slots[slot].label = SlotEmpty;
    }

    // The keys of the rows that answer to the key read, in table order.
    std::vector<std::string> answering(std::string_view bytes) {
        type(bytes);
        const KeyValue key = readCommandKey();
        std::vector<std::string> keys;
        for (std::span<const MainKeyRow> table : {fileListKeyTable(), commandKeyTable()})
            for (const MainKeyRow& row : table)
                if (row.matches(key) && (row.applies == nullptr || row.applies()))
                    keys.emplace_back(row.keys);
        return keys;
    }
};

std::string ext(unsigned char scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

}  // namespace

TEST_F(KeyTableTest, EveryRowAnswersToTheKeysItNames) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a letter in either case", "b", {"B"}},
        {"the comment key on an image", "C", {"C"}},
        {"a digit", "5", {"1 to 8"}},
        {"the pound sign is Shift+3", "\x9C", {"Shift+1 to Shift+8"}},
        {"Shift+8", "*", {"Shift+1 to Shift+8"}},
        {"Alt+1", ext(ScanAlt1), {"Alt+1 to Alt+8"}},
        {"Alt+8", ext(ScanAlt8), {"Alt+1 to Alt+8"}},
        {"F3", ext(ScanF3), {"F1 to F4"}},
        {"End", ext(ScanEnd), {"End"}},
        {"Enter on a folder", "\r", {"Enter"}},
        {"ESC", "\x1B", {"Q, Esc"}},
        {"F5 is no key of the main screen", ext(ScanF5), {}},
        {"the digit 9", "9", {}},
        {"an extended key with a digit's code", ext('1'), {}},
        {"the at sign typed is Shift+2 on a US layout", "@", {"@ #"}},
        {"an extended key with the code 0 is no at sign", ext(0), {}},
        {"an extended key with the at sign's code", ext('@'), {}},
        {"the hash sign", "#", {"@ #"}},
        {"X, then the two digits it reads itself", "x", {"X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.listCursor = c.bytes == "\r" ? 2 : 1;
        EXPECT_EQ(answering(c.bytes), c.rows);
    }
}

// A row added for a key that an earlier row already takes would never act:
// in every state of the highlight, each key is taken by one row at most.
TEST_F(KeyTableTest, NoTwoRowsTakeTheSameKey) {
    for (int highlighted = 1; highlighted <= 3; ++highlighted) {
        state.listCursor = highlighted;
        for (KeyValue key : everyKey()) {
            std::vector<std::string> takers;
            for (std::span<const MainKeyRow> table : {fileListKeyTable(), commandKeyTable()})
                for (const MainKeyRow& row : table)
                    if (row.matches(key) && (row.applies == nullptr || row.applies()))
                        takers.emplace_back(row.keys);
            EXPECT_LE(takers.size(), 1u) << named(key) << " on row " << highlighted;
        }
    }
}

// Each action answers with what it leaves to redraw and draws nothing of the
// main screen itself: the loop draws from the answer.
TEST_F(KeyTableTest, AnActionSaysWhatToRedrawAndDrawsNothingItself) {
    struct Case {
        const char* name;
        KeyValue key;
        int highlighted;
        Reaction answer;
    };
    const Case cases[] = {
        {"Up", extendedKey(ScanUp), 2, RedrawFileList},
        {"PgDn", extendedKey(ScanPgDn), 1, RedrawFileList},
        {"End", extendedKey(ScanEnd), 1, RedrawFileList},
        {"Enter on an image", characterKey(KeyEnter), 1, RedrawNothing},
        {"J", characterKey('J'), 1, RedrawJoystickCell},
        {"R", characterKey('R'), 1, RedrawResolutionCell},
        {"G", characterKey('G'), 1, RedrawLanguageCell},
        {"M", characterKey('M'), 1, RedrawModemCell},
        {"P", characterKey('P'), 1, RedrawPortCell},
        {"B", characterKey('B'), 1, RedrawFull},
        {"O", characterKey('O'), 1, RedrawFull},
        {"E", characterKey('E'), 1, RedrawFull},
        {"1 on an image", characterKey('1'), 1, RedrawDriveLabels},
        {"1 on a folder mounts nothing", characterKey('1'), 2, RedrawNothing},
        {"Shift+2", characterKey('"'), 1, RedrawDriveLabels},
        {"the US Shift+3", characterKey('#'), 1, RedrawDriveLabels},
        {"Alt+4 with the cable on", extendedKey(ScanAlt1 + 3), 1, RedrawDriveLabels},
        {"C on a folder", characterKey('C'), 2, RedrawNothing},
        {"D on a drive", characterKey('D'), 3, RedrawNothing},
        {"an unknown letter", characterKey('W'), 1, RedrawNothing},
        {"an extended key with the code 0", extendedKey(0), 1, RedrawNothing},
        {"Q", characterKey('Q'), 1, LeaveMainScreen},
        {"Esc", characterKey(KeyEscape), 1, LeaveMainScreen},
    };
    state.homeDirectory = "C:\\";
    state.browseDirectory = "C:\\";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.listCursor = c.highlighted;
        state.slots[2].label = "GAME.ATR";
        state.slots[3].label = "GAME.ATR";
        clearScreen();
        EXPECT_EQ(actOnKey(c.key), c.answer);
        EXPECT_EQ(screenRow(1), std::string(80, ' ')) << "the action drew";
        for (int row = 2; row <= ScreenRows; ++row)
            ASSERT_EQ(screenRow(row), std::string(80, ' ')) << "the action drew on row " << row;
    }
}

// The at sign once stood for every extended key in the loop's record, so an
// extended key whose second code was 0 emptied D2: as if @ had been typed.
TEST_F(KeyTableTest, OnlyTheAtSignTypedEmptiesD2) {
    state.slots[2].label = "GAME.ATR";
    dispatchKey(extendedKey(0));
    EXPECT_EQ(state.slots[2].label, "GAME.ATR");
    dispatchKey(characterKey('@'));
    EXPECT_EQ(state.slots[2].label, SlotEmpty);
}

// The loop keeps the key it read in the record, as the data model names it.
TEST_F(KeyTableTest, TheKeyReadIsKeptInTheRecordWithTheAtSignForAnExtendedKey) {
    type(ext(ScanF1));
    const KeyValue key = readCommandKey();
    EXPECT_TRUE(key.isScan(ScanF1));
    EXPECT_EQ(state.lastKey, '@');
    EXPECT_EQ(state.lastScan, ScanF1);
    type("@");
    EXPECT_TRUE(readCommandKey().is('@'));
    EXPECT_EQ(state.lastKey, '@');
    EXPECT_EQ(state.lastScan, 0);
}

namespace {

bool takesEveryKey(const KeyRowFace& row) {
    for (KeyValue key : everyKey())
        if (!row.matches(key)) return false;
    return true;
}

}  // namespace

// Every screen of its own has its table, and in it, too, a row for a key
// that an earlier row takes would never act. A row for any key at all
// stands last, for the keys the rows before it leave.
TEST(OtherScreensKeysTest, NoTwoRowsOfAScreenTakeTheSameKey) {
    const std::vector<ScreenKeys> screens = otherScreensKeys();
    EXPECT_GE(screens.size(), 9u);
    for (const ScreenKeys& screen : screens) {
        SCOPED_TRACE(std::string(screen.heading));
        ASSERT_FALSE(screen.rows.empty());
        for (std::size_t i = 0; i < screen.rows.size(); ++i) {
            EXPECT_FALSE(screen.rows[i].help.empty()) << screen.rows[i].keys;
            if (takesEveryKey(screen.rows[i])) {
                EXPECT_EQ(i + 1, screen.rows.size()) << screen.rows[i].keys << " is not last";
            }
        }
        for (KeyValue key : everyKey()) {
            std::vector<std::string> takers;
            for (const KeyRowFace& row : screen.rows)
                if (!takesEveryKey(row) && row.matches(key)) takers.emplace_back(row.keys);
            EXPECT_LE(takers.size(), 1u) << named(key);
        }
    }
}
