// The key table as a help screen would list it: each row answers to the
// keys it names, and to those alone.
#include <string>
#include <vector>

#include "core/command_key.h"
#include "core/launcher_state.h"
#include "platform/keyboard.h"
#include "shell/shell.h"
#include "tests/support/kolve_test.h"

namespace {

class KeyTableTest : public KolveTest {
  protected:
    // The keys of the rows that answer to the key just read, in table order,
    // leaving out the row that answers to every key.
    std::vector<std::string> answering(std::string_view bytes) {
        type(bytes);
        readCommandKey();
        std::vector<std::string> keys;
        for (const KeyRow& row : mainKeyTable())
            if (!row.help.empty() && row.matches()) keys.emplace_back(row.keys);
        return keys;
    }
};

std::string ext(unsigned char scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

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
        {"the at sign typed", "@", {}},
    };
    state.catalogue[1] = {"GAME.ATR", ImageFile, 1};
    state.catalogue[2] = {"GAMES", Directory, 0};
    state.entryCount = 2;
    state.listCursor = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.listCursor = c.bytes == "\r" ? 2 : 1;
        EXPECT_EQ(answering(c.bytes), c.rows);
    }
}

}  // namespace
