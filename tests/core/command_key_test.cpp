#include "core/command_key.h"

#include <string>

#include "core/launcher_state.h"
#include "platform/console/keyboard.h"
#include "tests/support/kolve_test.h"

namespace {

class CommandKeyTest : public KolveTest {};

const std::string NoCharacter{'\0', static_cast<char>(ScanNoCharacter)};

// Only a text field hears of a character the code page lacks (to ring the
// bell); a prompt or a screen's key never sees it, as if it was not typed.
TEST_F(CommandKeyTest, ACharacterTheCodePageLacksIsNoKeyOutsideTheFields) {
    type(NoCharacter + "Y" + NoCharacter + NoCharacter + "q" + NoCharacter + "x");
    EXPECT_TRUE(readWholeKey().is('Y'));
    const KeyValue key = readCommandKey();
    EXPECT_TRUE(key.is('Q'));
    EXPECT_EQ(state.lastKey, 'Q');
    EXPECT_EQ(state.lastScan, 0);
    EXPECT_TRUE(readKeyValue().isScan(ScanNoCharacter)) << "the fields' read still gets it";
    EXPECT_EQ(readKeyValue().typed, 'x');
}

}  // namespace
