#pragma once
// A screen's keys as a table. Each row names its keys as the user knows
// them, says which key values are its own, may ask that something be so
// before it acts (an image under the cursor), runs its action and has its
// line of help. The first row that takes the key acts and the search
// stops. What an action returns is the screen's own kind of answer: for
// the main screen, what is left to be redrawn.

#include <span>
#include <string_view>

#include "core/command_key.h"

template <typename Answer>
struct KeyRow {
    std::string_view keys;          // as the user names them: "B", "1 to 8", "F1 to F4"
    bool (*matches)(KeyValue key);  // whether the key is one of this row's; the key alone
    bool (*applies)() = nullptr;    // whether it means something now; always when null
    Answer (*run)(KeyValue key);    // the action, given the key that chose it
    std::string_view help;          // what it does, on the help screen
};

// The row that takes the key: the first whose keys it is and that applies.
template <typename Answer>
const KeyRow<Answer>* rowTaking(std::span<const KeyRow<Answer>> rows, KeyValue key) {
    for (const KeyRow<Answer>& row : rows)
        if (row.matches(key) && (row.applies == nullptr || row.applies())) return &row;
    return nullptr;
}

// The matches that most rows are made of: one ordinary key, one extended
// key (by its second code).
template <unsigned char Character>
bool isKey(KeyValue key) {
    return key.is(Character);
}
template <unsigned char Scan>
bool isExtendedKey(KeyValue key) {
    return key.isScan(Scan);
}
