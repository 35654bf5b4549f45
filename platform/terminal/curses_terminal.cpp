// The drawing of a terminal backend through ncursesw: the cells go into the
// curses screen, and curses sends them with the terminal's own sequences.
// Everything else a terminal does is TerminalBase's.
#include "platform/terminal/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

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

// The stream curses writes to: a second descriptor of the terminal, or the
// terminal's own stream where none can be had.
class CursesOutput {
  public:
    explicit CursesOutput(FILE* terminal) : terminal_(terminal) {
        int copy = fcntl(fileno(terminal), F_DUPFD_CLOEXEC, 0);
        if (copy < 0) return;
        own_ = fdopen(copy, "w");
        if (own_ == nullptr) close(copy);
    }
    CursesOutput(CursesOutput&& other) noexcept
        : terminal_(other.terminal_), own_(std::exchange(other.own_, nullptr)) {}
    CursesOutput(const CursesOutput&) = delete;
    CursesOutput& operator=(const CursesOutput&) = delete;
    CursesOutput& operator=(CursesOutput&&) = delete;
    ~CursesOutput() {
        if (own_) std::fclose(own_);
    }
    FILE* file() const { return own_ ? own_ : terminal_; }
    // What curses has not written yet goes nowhere.
    void silence() {
        if (!own_) return;
        int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere < 0) return;
        dup2(nowhere, fileno(own_));
        close(nowhere);
    }

  private:
    FILE* terminal_;
    FILE* own_ = nullptr;
};

class CursesTerminal final : public TerminalBase {
  public:
    CursesTerminal(SCREEN* screen, CursesOutput output, FILE* input, FILE* terminal,
                   const TerminalCharset& charset, const termios* shellModes)
        : TerminalBase(input, terminal, charset, inputModesReset(),
                       charset.utf8 ? std::nullopt : std::optional(normalScreenCellTexts(charset))),
          screen_(screen),
          output_(std::move(output)) {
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

    // The cells' curses characters go in with one call; a cell like the one
    // before it takes that one's character as it is.
    void putCells(int row, int column, const Cell* cells, int count) override {
        cchar_t drawn[MaxScreenColumns];
        for (int i = 0; i < count; ++i) {
            if (i > 0 && cells[i] == cells[i - 1])
                drawn[i] = drawn[i - 1];
            else
                setCursesCell(drawn[i], cells[i]);
        }
        mvwadd_wchnstr(stdscr, row, column, drawn, count);
    }

    void setCursesCell(cchar_t& drawn, const Cell& cell) const {
        const CellGlyph& glyph = charset().glyphs[cell.ch];
        wchar_t text[2] = {glyph.character, 0};
        attr_t attributes = glyph.lineDrawing ? A_ALTCHARSET : A_NORMAL;
        bool bright = (cell.fg & 8) != 0;
        if (bright && (eightColours_ || !colour_)) attributes |= A_BOLD;
        short pair = colour_ ? static_cast<short>(pairFor(cell.fg & 15, cell.bg == Blue)) : 0;
        setcchar(&drawn, text, attributes, pair, nullptr);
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
    CursesOutput output_;  // after the screen, which writes to it until it is gone
    bool colour_ = false;
    bool eightColours_ = true;
};

}  // namespace

std::unique_ptr<ConsoleBackend> makeCursesTerminal(FILE* input, FILE* output, const char* termType,
                                                   std::string* problem) {
    if (terminalBackendExists()) return nullptr;
    TerminalCharset charset = chooseTerminalCharset();
    termios shellModes;
    bool haveModes = tcgetattr(fileno(output), &shellModes) == 0;
    // curses writes to the terminal through a descriptor of its own, so that
    // what it has ready to send can be thrown away when the terminal is
    // refused below: it then hears nothing at all.
    CursesOutput cursesOutput(output);
    terminal_signals::install();
    // The window's size is taken from the terminal by the base itself,
    // bounded; curses would make a screen of any size the kernel reports.
    use_env(FALSE);
    // The terminal's entry is read once, here; what it lacks is asked of it
    // before the first update, which is the first time curses writes.
    SCREEN* screen = newterm(termType, cursesOutput.file(), input);
    std::string missing;
    // Where curses cannot start (an unknown type, or one without a size of
    // its own where the window tells none), the entry itself is asked.
    if (screen == nullptr) missing = missingCapabilityOfType(termType, fileno(output));
    if (screen == nullptr && missing.empty() && termType == nullptr)
        screen = newterm("xterm", cursesOutput.file(), input);
    if (screen == nullptr) {
        terminal_signals::uninstall();
        if (problem)
            *problem =
                missing.empty() ? "the terminal library cannot start on this terminal" : missing;
        return nullptr;
    }
    set_term(screen);
    if (missing = missingCapability(termType); !missing.empty()) {
        cursesOutput.silence();
        delscreen(screen);
        terminal_signals::uninstall();
        if (problem) *problem = missing;
        return nullptr;
    }
    return std::make_unique<CursesTerminal>(screen, std::move(cursesOutput), input, output, charset,
                                            haveModes ? &shellModes : nullptr);
}
