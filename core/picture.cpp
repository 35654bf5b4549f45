/*
 * Draws fixed screens whose rows are stored as UTF-8 and coloured by a parallel layer of letters.
 * drawPicture takes the rows already converted to code page 437, where one byte is one cell, so a
 * single index serves as byte, screen offset and colour position. The conversion decodes one code
 * point at a time, and its result stays in a static list that later drawings of the same picture
 * find again.
 */
#include "core/picture.h"

#include <cstdint>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/cp437.h"

namespace {

// The next code point of UTF-8 text, advancing `at`; a broken sequence
// gives U+FFFD for its first byte.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    // The high bits of the lead give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
    // continuation byte such as 0x90 fits no case and gives 0.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // Tested before any following byte is read, so a sequence cut off by the end of the text is
    // not read past it.
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return U'\uFFFD';
    }
    // The mask keeps the lead's payload bits, 0x0F for three bytes. "╔" is E2 95 94: 2, then 0x95,
    // then 0x2554.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return U'\uFFFD';
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return code;
}

// The rows of each picture in code page 437, converted on its first drawing:
// the pictures are few and never change. A picture is known again by its
// rows' texts themselves (where they lie and how long they are), so that
// two pictures never share an entry.
bool sameRows(const std::vector<std::string_view>& known, std::span<const std::string_view> rows) {
    if (known.size() != rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (known[i].data() != rows[i].data() || known[i].size() != rows[i].size()) return false;
    return true;
}

// The reference points into the static list, and adding another picture may move the entries, so
// use it up before the next call.
const std::vector<std::string>& cp437Rows(const Picture& picture) {
    struct Converted {
        std::vector<std::string_view> text;
        std::vector<std::string> rows;
    };
    static std::vector<Converted> converted;
    for (const Converted& entry : converted)
        if (sameRows(entry.text, picture.text)) return entry.rows;
    Converted entry{{picture.text.begin(), picture.text.end()}, {}};
    for (std::string_view row : picture.text) entry.rows.push_back(cp437FromUtf8(row));
    converted.push_back(std::move(entry));
    return converted.back().rows;
}

}  // namespace

std::string cp437FromUtf8(std::string_view text) {
    std::string bytes;
    // Each code point takes at least one byte of UTF-8 and gives exactly one here, so this is
    // always enough.
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        int byte = cp437FromUnicode(nextCodePoint(text, at));
        bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return bytes;
}

bool pictureColour(char letter, int& foreground, int& background) {
    struct Entry {
        char letter;
        int foreground;
        int background;
    };
    static constexpr Entry legend[] = {
        {'W', White, Black},        {'Y', Yellow, Black},      {'R', LightRed, Black},
        {'M', LightMagenta, Black}, {'C', Cyan, Black},        {'G', LightGrey, Black},
        {'D', DarkGrey, Black},     {'B', LightBlue, Black},   {'w', White, Blue},
        {'y', Yellow, Blue},        {'m', LightMagenta, Blue},
    };
    for (const Entry& entry : legend) {
        if (entry.letter != letter) continue;
        foreground = entry.foreground;
        background = entry.background;
        return true;
    }
    // Both outputs are untouched here; drawPicture relies on that to keep its defaults.
    return false;
}

void drawPicture(const Picture& picture) {
    const std::vector<std::string>& rows = cp437Rows(picture);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& cells = rows[r];
        const std::string_view colours = r < picture.colours.size() ? picture.colours[r] : "";
        const int row = picture.row + static_cast<int>(r);
        std::size_t start = 0;
        while (start < cells.size()) {
            const char letter = start < colours.size() ? colours[start] : 'W';
            std::size_t end = start + 1;
            // Cells beyond the colour row count as 'W', here as in the choice of `letter`. With
            // colours "CCCCCYY" at column 6, the first run covers cells 0 to 4 and the next starts
            // at column 11.
            while (end < cells.size() && (end < colours.size() ? colours[end] : 'W') == letter)
                ++end;
            int foreground = White, background = Black;
            pictureColour(letter, foreground, background);
            setBackground(background);
            put(picture.column + static_cast<int>(start), row,
                std::string_view(cells).substr(start, end - start), foreground);
            start = end;
        }
    }
}
