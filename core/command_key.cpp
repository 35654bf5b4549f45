#include "core/command_key.h"

#include "core/launcher_state.h"
#include "platform/console/keyboard.h"
#include "platform/dospath/upper_case.h"

KeyValue readKeyValue() {
    unsigned char first = readKey();
    if (first == KeyExtended) return extendedKey(readKey());
    KeyValue key =
        characterKey(static_cast<unsigned char>(dospath::upperAscii(static_cast<char>(first))));
    key.typed = first;
    return key;
}

namespace {

// A character the code page lacks is a key only to a text field, which
// rings the bell for it; to every other read it is dropped, as if it had
// never been typed.
KeyValue readKeyOfTheCodePage() {
    KeyValue key = readKeyValue();
    while (key.isScan(ScanNoCharacter)) key = readKeyValue();
    return key;
}

}  // namespace

KeyValue readWholeKey() {
    return readKeyOfTheCodePage();
}

KeyValue readCommandKey() {
    const KeyValue key = readKeyOfTheCodePage();
    state.lastKey = key.extended ? ExtendedMark : key.ch;
    state.lastScan = key.extended ? key.scan : 0;
    return key;
}
