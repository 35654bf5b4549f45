#include "core/command_key.h"

#include "core/launcher_state.h"
#include "platform/dospath/upper_case.h"
#include "platform/keyboard.h"

KeyValue readKeyValue() {
    unsigned char first = readKey();
    if (first == KeyExtended) return extendedKey(readKey());
    KeyValue key =
        characterKey(static_cast<unsigned char>(dospath::upperAscii(static_cast<char>(first))));
    key.typed = first;
    return key;
}

KeyValue readWholeKey() {
    return readKeyValue();
}

KeyValue readCommandKey() {
    const KeyValue key = readKeyValue();
    state.lastKey = key.extended ? ExtendedMark : key.ch;
    state.lastScan = key.extended ? key.scan : 0;
    return key;
}
