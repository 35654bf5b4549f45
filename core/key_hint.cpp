#include "core/key_hint.h"

#include "platform/console/console.h"

void drawKeyHints(int column, int row, std::initializer_list<KeyHint> hints) {
    for (const KeyHint& hint : hints) {
        put(column, row, hint.key, LightRed);
        column += static_cast<int>(hint.key.size());
        put(column, row, hint.does, White);
        column += static_cast<int>(hint.does.size());
    }
}
