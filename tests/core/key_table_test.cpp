// The generic key table: the first row that takes a key is the only one
// to act.
#include "core/key_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/command_key.h"

namespace {

// A table of three rows that say which of them ran.
std::string ran;
bool firstApplies = false;
bool whenAsked() {
    return firstApplies;
}
template <int Row>
int runRow(KeyValue) {
    ran += "row " + std::to_string(Row) + " ";
    return Row;
}
bool letterAOrB(KeyValue key) {
    return key.is('A') || key.is('B');
}
constexpr KeyRow<int> ThreeRows[] = {
    {.keys = "A", .matches = isKey<'A'>, .applies = whenAsked, .run = runRow<1>, .help = "1"},
    {.keys = "A", .matches = isKey<'A'>, .run = runRow<2>, .help = "2"},
    {.keys = "A or B", .matches = letterAOrB, .run = runRow<3>, .help = "3"},
};

}  // namespace

// The search stops at the first row that takes the key: a later row for the
// same key never runs, and a row that does not apply now is passed over.
TEST(KeyTableSearchTest, TheFirstRowThatTakesTheKeyIsTheOnlyOneToAct) {
    struct Case {
        const char* name;
        KeyValue key;
        bool firstApplies;
        int answer;  // 0: no row
        std::string ran;
    };
    const Case cases[] = {
        {"the first row applies", characterKey('A'), true, 1, "row 1 "},
        {"it does not: the next row for the key", characterKey('A'), false, 2, "row 2 "},
        {"a key only the last row takes", characterKey('B'), true, 3, "row 3 "},
        {"a key no row takes", characterKey('C'), true, 0, ""},
        {"an extended key with the letter's code", extendedKey('A'), true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        firstApplies = c.firstApplies;
        const KeyRow<int>* row = rowTaking<int>(ThreeRows, c.key);
        const int answer = row ? row->run(c.key) : 0;
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(ran, c.ran);
    }
}
