/*
 * Asks terminfo about the current terminal and turns the answers into plain strings: a reason for
 * refusing it, or bytes to send. All lookups go through the entry now loaded, so curses must have
 * started first; only missingCapabilityOfType loads an entry itself and frees it again.
 */
#include "platform/terminal/terminal_probe.h"

#include <curses.h>

#include <climits>
#include <cstdlib>
#include <cwchar>

// Last: it defines the capabilities' names as macros.
#include <term.h>

namespace {

// Sent to terminals of the ECMA-48 kind only, which ignore modes they lack.
constexpr const char* InputModesOff =
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1004l\x1b[?1005l"
    "\x1b[?1006l\x1b[?1015l\x1b[?2004l";

std::string stringCapability(const char* name) {
    char* value = tigetstr(name);
    // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
    // both become empty here.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

}  // namespace

std::string missingCapability(const char* termType) {
    const char* name = termType ? termType : std::getenv("TERM");
    std::string quoted = std::string("\"") + (name ? name : "") + "\"";
    if (tigetflag("hc") > 0) return "the terminal type " + quoted + " is a hardcopy terminal";
    if (stringCapability("cup").empty())
        return "the terminal type " + quoted +
               " cannot place the cursor (its terminfo entry has no cup)";
    return {};
}

std::string missingCapabilityOfType(const char* termType, int fd) {
    int status = 0;
    // With a status pointer given, setupterm returns an error instead of ending the program.
    if (setupterm(termType, fd, &status) != OK) return {};
    std::string problem = missingCapability(termType);
    del_curterm(cur_term);
    return problem;
}

std::string inputModesReset() {
    std::string reset = stringCapability("rmkx");
    if (stringCapability("cup").rfind("\x1b[", 0) == 0) reset += InputModesOff;
    return reset;
}

std::array<std::string, 256> normalScreenCellTexts(const TerminalCharset& charset) {
    std::array<std::string, 256> texts;
    std::string on = stringCapability("smacs"), off = stringCapability("rmacs");
    for (int b = 0; b < 256; ++b) {
        const CellGlyph& glyph = charset.glyphs[b];
        if (glyph.lineDrawing) {
            // The table is filled when curses starts: 'q' may come back as another letter with
            // A_ALTCHARSET, or as a plain '-' without it, which needs no switching.
            chtype shown = NCURSES_ACS(static_cast<unsigned char>(glyph.character));
            char letter = static_cast<char>(shown & A_CHARTEXT);
            bool alternate = (shown & A_ALTCHARSET) != 0 && !on.empty();
            texts[b] = alternate ? on + letter + off : std::string(1, letter);
            continue;
        }
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        // Converts by the LC_CTYPE in force now, so it must still be the one the charset was built
        // from.
        std::size_t length = std::wcrtomb(bytes, glyph.character, &state);
        texts[b] = length == static_cast<std::size_t>(-1) ? "?" : std::string(bytes, length);
    }
    return texts;
}
