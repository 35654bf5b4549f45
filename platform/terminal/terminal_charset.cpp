#include "platform/terminal/terminal_charset.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string_view>

#include "platform/console/cp437.h"

namespace {

// The plain ASCII look-alike of each byte outside 20h-7Eh, for a terminal
// whose character set lacks the glyph. The box lines and blocks among them
// only serve where even the line-drawing set is missing.
// clang-format off
constexpr std::string_view lowStandIns = " oo****.#o#oodd*><|!PS-|^v><L-^v";
constexpr std::string_view highStandIns =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"  // 80h-9Fh
    "aiounNao?--?" "?!<>"               // A0h-AFh
    "###|++++++|+++++"                  // B0h-BFh
    "++++-++++++++-++"                  // C0h-CFh
    "+++++++++++#####"                  // D0h-DFh
    "aBGpSsutFOOd8fen"                  // E0h-EFh
    "=+><||/~o..vn2# ";                 // F0h-FFh
// clang-format on

// The letter of the VT100 line-drawing set that draws a glyph, or 0. That
// set has single lines only, so a double or mixed line takes the single
// line of its shape.
char lineDrawingLetter(char32_t glyph) {
    struct Shape {
        char letter;
        char32_t glyphs[4];
    };
    static constexpr Shape shapes[] = {
        {'q', {U'\u2500', U'\u2550'}},
        {'x', {U'\u2502', U'\u2551'}},
        {'l', {U'\u250C', U'\u2554', U'\u2552', U'\u2553'}},
        {'k', {U'\u2510', U'\u2557', U'\u2555', U'\u2556'}},
        {'m', {U'\u2514', U'\u255A', U'\u2558', U'\u2559'}},
        {'j', {U'\u2518', U'\u255D', U'\u255B', U'\u255C'}},
        {'t', {U'\u251C', U'\u2560', U'\u255E', U'\u255F'}},
        {'u', {U'\u2524', U'\u2563', U'\u2561', U'\u2562'}},
        {'w', {U'\u252C', U'\u2566', U'\u2564', U'\u2565'}},
        {'v', {U'\u2534', U'\u2569', U'\u2567', U'\u2568'}},
        {'n', {U'\u253C', U'\u256C', U'\u256A', U'\u256B'}},
        {'a', {U'\u2591', U'\u2592', U'\u2593'}},
        {'0', {U'\u2588', U'\u2584', U'\u258C', U'\u2590'}},
    };
    for (const Shape& shape : shapes)
        for (char32_t g : shape.glyphs)
            if (g != 0 && g == glyph) return shape.letter;
    return 0;
}

char standIn(unsigned char byte) {
    if (byte >= 0x80) return highStandIns[byte - 0x80];
    if (byte < 0x20) return lowStandIns[byte];
    if (byte == 0x7F) return '^';
    return static_cast<char>(byte);
}

bool codesetIsAscii(const char* codeset) {
    return std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || std::strcmp(codeset, "ASCII") == 0 ||
           std::strcmp(codeset, "US-ASCII") == 0;
}

// The locale writes this character as one printable character.
bool localeHas(char32_t glyph) {
    // Nothing in C1, which a terminal would take as control bytes.
    if (glyph < 0xA0) return false;
    wchar_t wide = static_cast<wchar_t>(glyph);
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t length = std::wcrtomb(bytes, wide, &state);
    return length != static_cast<std::size_t>(-1) && std::iswprint(static_cast<wint_t>(wide));
}

// Byte by byte, what a single-byte locale reads; an ASCII locale (C, POSIX)
// reads the upper half as Latin-1, which is what 8-bit terminals send there.
SingleByteCharset singleByteInput(bool ascii) {
    SingleByteCharset table{};
    for (int b = 0x80; b < 0x100; ++b) {
        if (ascii) {
            table[b] = static_cast<char32_t>(b);
            continue;
        }
        char byte = static_cast<char>(b);
        wchar_t wide = 0;
        std::mbstate_t state{};
        std::size_t length = std::mbrtowc(&wide, &byte, 1, &state);
        if (length == 1) table[b] = static_cast<char32_t>(wide);
    }
    return table;
}

// The locale named by the environment, as setlocale would read it.
const char* localeName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

bool namesUtf8(const char* name) {
    std::string lower;
    for (const char* p = name; *p; ++p)
        if (*p != '-') lower += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
    return lower.find("utf8") != std::string::npos;
}

}  // namespace

TerminalCharset charsetOfCurrentLocale() {
    TerminalCharset charset;
    const char* codeset = nl_langinfo(CODESET);
    charset.utf8 = std::strcmp(codeset, "UTF-8") == 0;
    bool ascii = codesetIsAscii(codeset);
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        char32_t glyph = cp437ToUnicode(byte);
        CellGlyph& out = charset.glyphs[b];
        if (charset.utf8 || glyph < 0x80) {
            out.character = static_cast<wchar_t>(glyph);
        } else if (char letter = lineDrawingLetter(glyph)) {
            out.character = static_cast<wchar_t>(letter);
            out.lineDrawing = true;
        } else if (!ascii && localeHas(glyph)) {
            out.character = static_cast<wchar_t>(glyph);
        } else {
            out.character = static_cast<wchar_t>(standIn(byte));
        }
    }
    // A multi-byte set other than UTF-8 is not read at all: only ASCII.
    charset.singleByteInput = !charset.utf8;
    if (!charset.utf8 && MB_CUR_MAX == 1) charset.input = singleByteInput(ascii);
    return charset;
}

TerminalCharset chooseTerminalCharset() {
    // A UTF-8 locale that is not installed still names a UTF-8 terminal.
    if (std::setlocale(LC_CTYPE, "") == nullptr &&
        (!namesUtf8(localeName()) || std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr))
        std::setlocale(LC_CTYPE, "C");
    return charsetOfCurrentLocale();
}
