#pragma once
// The one key reader of the program. A key is read whole, both codes of an
// extended key, and handed on as a value that says which kind it is: an
// ordinary key with its letter upper-cased, or an extended key with its
// second code, which never counts as a character.

#include <cstdint>

struct KeyValue {
    unsigned char ch = 0;     // the character, upper-cased; 0 for an extended key
    unsigned char typed = 0;  // the character as it was typed, in its own case
    unsigned char scan = 0;   // the second code of an extended key
    bool extended = false;    // the kind: an extended key, else an ordinary one

    bool is(unsigned char c) const { return !extended && ch == c; }
    bool isScan(unsigned char s) const { return extended && scan == s; }
    bool isDigit() const { return !extended && ch >= '0' && ch <= '9'; }
};

// The two kinds of key, as a table or a test names them.
constexpr KeyValue characterKey(unsigned char c) {
    return {.ch = c, .typed = c};
}
constexpr KeyValue extendedKey(unsigned char scan) {
    return {.scan = scan, .extended = true};
}

// What state.lastKey holds after an extended key: the at sign, as the DOS
// program kept it. Only the record says so; a key value never confuses it
// with the at sign typed.
constexpr unsigned char ExtendedMark = '@';

// Waits for a whole key. Every prompt and field reads through here, so no
// part of a key is ever left for the next read. The text fields read every
// key, a character the code page lacks (ScanNoCharacter) included; the
// prompts and screens never see that one.
KeyValue readKeyValue();
KeyValue readWholeKey();
// The main loop's and the configuration screen's read: the key, also kept
// in state.lastKey and state.lastScan.
KeyValue readCommandKey();
