/*
 * Writes text with the codes 07h, 08h, 0Ah and 0Dh turned into blanks, and shortens names by
 * replacing part of them with three dots; the two cuts differ only in the share their callback
 * gives the start.
 */
#include "core/shown_text.h"

#include "platform/console/console.h"

namespace {

bool movesTheWriting(unsigned char code) {
    return code == 0x07 || code == 0x08 || code == 0x0A || code == 0x0D;
}

}  // namespace

void writeShown(std::string_view text) {
    for (char c : text) writeChar(movesTheWriting(static_cast<unsigned char>(c)) ? ' ' : c);
}

namespace {

constexpr std::string_view Cut = "...";

// `start` of the cells kept from the text's start, the others from its end.
std::string cutKeeping(std::string_view text, std::size_t width,
                       std::size_t (*startOf)(std::size_t kept)) {
    if (text.size() <= width) return std::string(text);
    // Up to width 4, at most one cell would remain beside the dots.
    if (width <= Cut.size() + 1) return std::string(text.substr(text.size() - width));
    const std::size_t kept = width - Cut.size();
    // Width 12 keeps 9 cells: 4 and 5 for the middle cut, 3 and 6 for the other.
    const std::size_t start = startOf(kept);
    std::string cut(text.substr(0, start));
    cut += Cut;
    cut += text.substr(text.size() - (kept - start));
    return cut;
}

}  // namespace

std::string cutInTheMiddle(std::string_view text, std::size_t width) {
    return cutKeeping(text, width,
                      [](std::size_t kept) { return kept / 2; });  // the end gets the odd cell
}

std::string cutKeepingTheEnd(std::string_view text, std::size_t width) {
    return cutKeeping(text, width, [](std::size_t kept) { return kept / 3; });
}
