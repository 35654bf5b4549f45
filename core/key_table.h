#pragma once
// A screen's keys as a table. Each row names its keys as the user knows
// them, says which key values are its own, may ask that something be so
// before it acts (an image under the cursor), runs its action and has its
// line of help. The first row that takes the key acts and the search
// stops. What an action returns is the screen's own kind of answer: for
// the main screen, what is left to be redrawn.
//
// The main screen's rows work on the launcher's state alone. A screen of
// its own (K, D, L, N, Z, F, the entry fields) keeps a view of what it
// shows (its list, its report, what was typed), and its rows are given
// that view; its loop is runScreenLoop below.

#include <span>
#include <string_view>
#include <vector>

#include "core/command_key.h"

template <typename Answer, typename View = void>
struct KeyRow {
    std::string_view keys;                    // as the user names them: "S", "1 to 4"
    bool (*matches)(KeyValue key);            // whether the key is one of this row's
    bool (*applies)(const View&) = nullptr;   // whether it means something now; always when null
    Answer (*run)(View& view, KeyValue key);  // the action, given the view and the key
    std::string_view help;                    // what it does, on the help screen
};

template <typename Answer>
struct KeyRow<Answer, void> {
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
template <typename Answer, typename View>
const KeyRow<Answer, View>* rowTaking(std::span<const KeyRow<Answer, View>> rows, const View& view,
                                      KeyValue key) {
    for (const KeyRow<Answer, View>& row : rows)
        if (row.matches(key) && (row.applies == nullptr || row.applies(view))) return &row;
    return nullptr;
}

// The matches that most rows are made of: one ordinary key, one extended
// key (by its second code), every key.
template <unsigned char Character>
bool isKey(KeyValue key) {
    return key.is(Character);
}
template <unsigned char Scan>
bool isExtendedKey(KeyValue key) {
    return key.isScan(Scan);
}
inline bool anyKey(KeyValue) {
    return true;
}

// ---- A screen of its own ------------------------------------------------------

// What a key of a screen of its own leaves to do, as flags: draw again the
// part of the screen that keys change, and then leave the screen.
enum ScreenAnswer : unsigned {
    KeepScreen = 0,
    RedrawScreen = 1U << 0,
    LeaveScreen = 1U << 1,
};
constexpr ScreenAnswer operator|(ScreenAnswer a, ScreenAnswer b) {
    return static_cast<ScreenAnswer>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

template <typename View>
using ScreenKeyRow = KeyRow<ScreenAnswer, View>;

template <typename View>
struct ScreenLoop {
    std::span<const ScreenKeyRow<View>> keys;
    void (*redraw)(View& view);         // the part of the screen that keys change
    KeyValue (*read)() = readWholeKey;  // how the screen reads its keys
};

// Each key to the first row that takes it, what it changed drawn again,
// until a row leaves. A key that no row takes does nothing.
template <typename View>
void runScreenLoop(const ScreenLoop<View>& loop, View& view) {
    for (;;) {
        const KeyValue key = loop.read();
        const ScreenKeyRow<View>* row = rowTaking<ScreenAnswer, View>(loop.keys, view, key);
        const ScreenAnswer answer = row ? row->run(view, key) : KeepScreen;
        if (answer & RedrawScreen) loop.redraw(view);
        if (answer & LeaveScreen) return;
    }
}

// ---- What the help screen and the documents' check read of a table ---------

struct KeyRowFace {
    std::string_view keys;
    bool (*matches)(KeyValue key);
    std::string_view help;
};

// A screen's keys under the heading the help screen gives them: the
// screen's name (the key that opens it), a colon and what it is.
struct ScreenKeys {
    std::string_view heading;  // "D: what is on a disk"
    std::vector<KeyRowFace> rows;
};

template <typename Row>
ScreenKeys screenKeysOf(std::string_view heading, std::span<const Row> rows) {
    ScreenKeys keys{heading, {}};
    for (const Row& row : rows) keys.rows.push_back({row.keys, row.matches, row.help});
    return keys;
}
