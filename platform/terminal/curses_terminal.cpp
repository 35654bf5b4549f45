// The drawing of a terminal backend through ncursesw: the cells go into the
// curses screen, and curses sends them with the terminal's own sequences.
// Everything else a terminal does is TerminalBase's.
#include "platform/terminal/curses_terminal.h"

#include <curses.h>
#include <termios.h>

#include <string>

#include "platform/terminal/terminal_base.h"
#include "platform/terminal/terminal_charset.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/terminal_signals.h"

namespace {

// The PC colours 0-7 as the terminal's colour numbers of the same meaning.
constexpr short ansiColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

class CursesTerminal final : public TerminalBase {
  public:
    CursesTerminal(SCREEN* screen, FILE* input, FILE* output, const TerminalCharset& charset,
                   const termios* shellModes)
        : TerminalBase(input, output, charset, inputModesReset(),
                       charset.utf8 ? std::nullopt : std::optional(normalScreenCellTexts(charset))),
          screen_(screen) {
        setUpModes(shellModes);
        setUpColours();
        begin(LINES, COLS);
        // Until it has once come back from endwin, ncurses writes out every
        // cursor move of an update on its own; coming back (at the first
        // update) makes each update one write. Nothing is on the screen yet,
        // and the keys stay raw throughout.
        endwin();
        reset_prog_mode();
    }

    ~CursesTerminal() override {
        if (active()) endwin();
        delscreen(screen_);
    }

  private:
    void setUpModes(const termios* shellModes) {
        // Keys are read byte by byte without echo; Ctrl-C stays a signal.
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        // The screen is always brought fully up to date: keys already typed
        // must not cut an update short.
        typeahead(-1);
        if (shellModes) {
            std::string reset =
                capability("rmcup") + capability("cnorm") + capability("sgr0") + modesReset();
            terminal_signals::setEmergencyReset(outputFd(), *shellModes, reset);
        }
    }

    void setUpColours() {
        if (!has_colors() || start_color() == ERR) return;
        eightColours_ = COLORS < 16;
        int colours = eightColours_ ? 8 : 16;
        if (COLOR_PAIRS <= 2 * colours) {
            eightColours_ = true;
            colours = 8;
        }
        for (int background = 0; background < 2; ++background)
            for (int fg = 0; fg < colours; ++fg) {
                short f = static_cast<short>(ansiColour[fg & 7] + (fg & 8));
                init_pair(static_cast<short>(pairFor(fg, background)), f,
                          background ? COLOR_BLUE : COLOR_BLACK);
            }
        colour_ = true;
    }

    int pairFor(int fg, int blueBackground) const {
        int colours = eightColours_ ? 8 : 16;
        return 1 + (eightColours_ ? fg & 7 : fg) + (blueBackground ? colours : 0);
    }

    // ncurses takes the screen back at the first update after endwin.
    void leaveScreen() override { endwin(); }
    void enterScreen() override {}

    void setScreenSize(int rows, int columns) override { resize_term(rows, columns); }
    void eraseScreen() override { werase(stdscr); }

    void putCell(int row, int column, const Cell& cell) override {
        const CellGlyph& glyph = charset().glyphs[cell.ch];
        wchar_t text[2] = {glyph.character, 0};
        attr_t attributes = glyph.lineDrawing ? A_ALTCHARSET : A_NORMAL;
        bool bright = (cell.fg & 8) != 0;
        if (bright && (eightColours_ || !colour_)) attributes |= A_BOLD;
        short pair = colour_ ? static_cast<short>(pairFor(cell.fg & 15, cell.bg == Blue)) : 0;
        cchar_t cc;
        setcchar(&cc, text, attributes, pair, nullptr);
        mvwadd_wchnstr(stdscr, row, column, &cc, 1);
    }

    void placeCursor(bool visible, int row, int column) override {
        curs_set(visible ? 1 : 0);
        leaveok(stdscr, visible ? FALSE : TRUE);
        if (visible) wmove(stdscr, row, column);
    }

    void update(bool wholeScreen) override {
        if (wholeScreen) clearok(curscr, TRUE);
        wrefresh(stdscr);
    }

    void showNotice(const std::string& text) override {
        werase(stdscr);
        mvwaddnstr(stdscr, 0, 0, text.c_str(), COLS);
        curs_set(0);
        leaveok(stdscr, TRUE);
        clearok(curscr, TRUE);
        wrefresh(stdscr);
    }

    void ring() override { beep(); }
    bool eightColours() const override { return eightColours_; }

    SCREEN* screen_;
    bool colour_ = false;
    bool eightColours_ = true;
};

}  // namespace

std::unique_ptr<ConsoleBackend> makeCursesTerminal(FILE* input, FILE* output, const char* termType,
                                                   std::string* problem) {
    if (terminalBackendExists()) return nullptr;
    std::string missing = missingCapability(termType, fileno(output));
    if (!missing.empty()) {
        if (problem) *problem = missing;
        return nullptr;
    }
    TerminalCharset charset = chooseTerminalCharset();
    termios shellModes;
    bool haveModes = tcgetattr(fileno(output), &shellModes) == 0;
    terminal_signals::install();
    // The window's size is taken from the terminal by the base itself,
    // bounded; curses would make a screen of any size the kernel reports.
    use_env(FALSE);
    SCREEN* screen = newterm(termType, output, input);
    if (screen == nullptr && termType == nullptr) screen = newterm("xterm", output, input);
    if (screen == nullptr) {
        terminal_signals::uninstall();
        if (problem) *problem = "the terminal library cannot start on this terminal";
        return nullptr;
    }
    set_term(screen);
    return std::make_unique<CursesTerminal>(screen, input, output, charset,
                                            haveModes ? &shellModes : nullptr);
}
