/*
 * Puts out one cell per character, a blank for each code that moves the writing, so columns hold.
 */
#include "core/shown_text.h"

#include "platform/console.h"

namespace {

bool movesTheWriting(unsigned char code) {
    return code == 0x07 || code == 0x08 || code == 0x0A || code == 0x0D;
}

}  // namespace

void writeShown(std::string_view text) {
    for (char c : text) writeChar(movesTheWriting(static_cast<unsigned char>(c)) ? ' ' : c);
}
