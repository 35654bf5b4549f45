#include "core/command_key.h"

#include "core/launcher_state.h"
#include "platform/dospath/upper_case.h"
#include "platform/keyboard.h"

KeyValue readKeyValue() {
    KeyValue key;
    unsigned char first = readKey();
    if (first == KeyExtended) {
        key.extended = true;
        key.scan = readKey();
    } else {
        key.typed = first;
        key.ch = static_cast<unsigned char>(dospath::upperAscii(static_cast<char>(first)));
    }
    return key;
}

KeyValue readWholeKey() {
    return readKeyValue();
}

void readCommandKey() {
    KeyValue key = readKeyValue();
    state.lastKey = key.extended ? ExtendedMark : key.ch;
    state.lastScan = key.extended ? key.scan : 0;
}

bool lastKeyIs(unsigned char key) {
    return state.lastKey == key && state.lastScan == 0;
}

bool lastKeyIsExtended(unsigned char scan) {
    return state.lastKey == ExtendedMark && state.lastScan == scan;
}
