#pragma once
// The one key reader of the program. A key is read whole: an ordinary key
// with its letter upper-cased, or an extended key with its second code,
// which never counts as a character. The main loop keeps the last key in
// the state record, with '@' standing for an extended key.

#include <cstdint>

struct KeyValue {
    unsigned char ch = 0;     // the character, upper-cased; 0 for an extended key
    unsigned char typed = 0;  // the character as it was typed, in its own case
    unsigned char scan = 0;   // the second code of an extended key
    bool extended = false;

    bool is(unsigned char c) const { return !extended && ch == c; }
    bool isScan(unsigned char s) const { return extended && scan == s; }
    bool isDigit() const { return !extended && ch >= '0' && ch <= '9'; }
};

// The mark that lastKey holds after an extended key.
constexpr unsigned char ExtendedMark = '@';

// Waits for a whole key.
KeyValue readKeyValue();
// A prompt that waits for any key takes the whole key, so that nothing of it
// is left for the next read.
KeyValue readWholeKey();
// Waits for a key into state.lastKey and state.lastScan.
void readCommandKey();

// The key in state.lastKey and state.lastScan: an ordinary one, an extended one.
bool lastKeyIs(unsigned char key);
bool lastKeyIsExtended(unsigned char scan);
