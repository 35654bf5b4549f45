#include "core/picture.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/cp437.h"

namespace {

// The next code point of UTF-8 text, advancing `at`; a broken sequence
// gives U+FFFD for its first byte.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return U'\uFFFD';
    }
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

}  // namespace

std::string cp437FromUtf8(std::string_view text) {
    std::string bytes;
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
    return false;
}

void drawPicture(const Picture& picture) {
    for (std::size_t r = 0; r < picture.text.size(); ++r) {
        const std::string cells = cp437FromUtf8(picture.text[r]);
        const std::string_view colours = r < picture.colours.size() ? picture.colours[r] : "";
        const int row = picture.row + static_cast<int>(r);
        std::size_t start = 0;
        while (start < cells.size()) {
            const char letter = start < colours.size() ? colours[start] : 'W';
            std::size_t end = start + 1;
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
