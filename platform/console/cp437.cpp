/*
 * Translates between code page 437 bytes and Unicode from a single glyph table, indexed directly
 * one way and searched through a sorted copy the other way. UTF-8 text is decoded by forEachCell,
 * which passes each result to its caller as a byte or -1; cp437CellsOfUtf8 turns -1 into a
 * question mark, while cp437OfUtf8 reports it as failure. Capitals come from a separate table. The
 * sorted copy and the capitals are built on first use and then stay unchanged.
 */
#include "platform/console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// clang-format off
constexpr char32_t glyphs[256] = {
    // 00h-1Fh: the PC's pictures for the control bytes.
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 20h-7Fh: ASCII, and the house for 7Fh.
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 80h-AFh: accented letters, currency, punctuation.
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // B0h-DFh: shades, single and double box lines, blocks.
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // E0h-FFh: Greek letters and mathematics; FFh is the no-break space.
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

// (code point, byte) sorted by code point, for the reverse lookup.
struct ReverseEntry {
    char32_t codePoint;
    unsigned char byte;
};

std::array<ReverseEntry, 256> buildReverse() {
    std::array<ReverseEntry, 256> entries{};
    for (int b = 0; b < 256; ++b) entries[b] = {glyphs[b], static_cast<unsigned char>(b)};
    // The blank is the glyph of both 00h and 20h; a stable sort keeps 00h first, so a plain search
    // for it would find 00h.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const ReverseEntry& a, const ReverseEntry& b) { return a.codePoint < b.codePoint; });
    return entries;
}

const std::array<ReverseEntry, 256>& reverseTable() {
    static const std::array<ReverseEntry, 256> table = buildReverse();
    return table;
}

}  // namespace

char32_t cp437ToUnicode(unsigned char byte) {
    return glyphs[byte];
}

int cp437FromUnicode(char32_t codePoint) {
    // 00h shares the blank's glyph; a typed blank is 20h.
    if (codePoint == U' ') return 0x20;
    const auto& table = reverseTable();
    // Finds the first entry not below the code point, which still has to be compared: U+00E9
    // matches and gives 82h, while U+20AC lands on the arrow U+2190 and gives -1. Past the highest
    // glyph, U+266B, the search returns end(), so that test must precede the dereference.
    auto it = std::lower_bound(table.begin(), table.end(), codePoint,
                               [](const ReverseEntry& e, char32_t cp) { return e.codePoint < cp; });
    if (it == table.end() || it->codePoint != codePoint) return -1;
    return it->byte;
}

namespace {

// The bytes of a UTF-8 text, each character as its cell byte, or -1 for a
// byte that is no UTF-8, a control character or one the code page lacks.
template <typename Take>
void forEachCell(std::string_view utf8, Take take) {
    // The step is taken at the end of the body, since it depends on whether the sequence was
    // valid.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
        // The mask keeps the payload bits of the lead: 1Fh, 0Fh or 07h for two, three or four
        // bytes. For C3h A9h the lead gives 3, and (3 << 6) | 29h is E9h, the e acute, which
        // becomes cell 82h.
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // Bytes 80h to BFh only continue a sequence, C0h and C1h could only begin overlong forms
        // of ASCII, and leads above F4h would pass U+10FFFF.
        bool valid = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
        for (int k = 1; k < length && valid; ++k) {
            // Past the end of the text a 0 stands in; it is no continuation byte, so a sequence
            // cut short is invalid and nothing is read out of bounds.
            const auto next = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        const int byte = valid && code >= 0x20 && code != 0x7F ? cp437FromUnicode(code) : -1;
        // Pictures such as U+263A do have a byte, 01h, but as a cell byte it would be a control
        // code, so results below 20h are refused along with -1. The house, 7Fh, passes.
        take(byte < 0x20 ? -1 : byte);
        // After a bad sequence only one byte is skipped, so the next is tried as a lead itself:
        // E2h 41h gives -1 and then 'A'.
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
}

// Small letter, capital: the Latin pairs of the upper half, and the two
// Greek ones.
constexpr std::pair<unsigned char, unsigned char> CasePairs[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80},
    {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}, {0xE5, 0xE4}, {0xED, 0xE8},
};

std::array<unsigned char, 256> buildUpperCase() {
    std::array<unsigned char, 256> upper{};
    // Every byte starts as its own capital and the pairs overwrite that, so a small letter whose
    // capital the page lacks, such as 85h, stays as it is.
    for (int b = 0; b < 256; ++b) upper[b] = static_cast<unsigned char>(b);
    for (int b = 'a'; b <= 'z'; ++b) upper[b] = static_cast<unsigned char>(b - 'a' + 'A');
    for (auto [small, capital] : CasePairs) upper[small] = capital;
    return upper;
}

}  // namespace

std::string cp437CellsOfUtf8(std::string_view utf8) {
    std::string cells;
    // Each cell uses up at least one input byte, so this room is enough.
    cells.reserve(utf8.size());
    forEachCell(utf8, [&](int byte) { cells += byte < 0 ? '?' : static_cast<char>(byte); });
    return cells;
}

bool cp437OfUtf8(std::string_view utf8, std::string& cells) {
    // The output is emptied first, so `utf8` must not be a view into `cells`. An empty text gives
    // true and no cells.
    cells.clear();
    bool whole = true;
    forEachCell(utf8, [&](int byte) {
        if (byte < 0) whole = false;
        // A -1 is stored as FFh, which is also the no-break space's byte, so the cells mean
        // something only when the result is true.
        cells += static_cast<char>(byte);
    });
    return whole;
}

unsigned char cp437UpperCase(unsigned char byte) {
    static const std::array<unsigned char, 256> upper = buildUpperCase();
    return upper[byte];
}
