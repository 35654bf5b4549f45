// The console shown on a real terminal through ncursesw: the screen model is
// copied into the curses screen when the program waits for a key, and curses
// sends only what changed. Keys are read raw and decoded by KeyDecoder.
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_charset.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_text.h"

namespace {

bool backendExists = false;

constexpr int DefaultEscapeDelay = 100;
constexpr std::string_view NormalScreenWipe = "\x1b[0m\x1b[2;1H\x1b[J\x1b[H\x1b[K";
constexpr int MaxEscapeDelay = 10000;

// The PC colours 0-7 as the terminal's colour numbers of the same meaning.
constexpr short ansiColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

class TerminalBackend final : public ConsoleBackend {
  public:
    TerminalBackend(SCREEN* screen, FILE* input, FILE* output, const TerminalCharset& charset,
                    const termios* shellModes)
        : screen_(screen),
          inputFd_(fileno(input)),
          output_(output),
          outputFd_(fileno(output)),
          charset_(charset) {
        if (charset_.singleByteInput) decoder_.setSingleByteCharset(&charset_.input);
        if (!charset_.utf8) cellText_ = normalScreenCellTexts(charset_);
        modesReset_ = inputModesReset();
        setUpModes(shellModes);
        setUpColours();
        escapeDelay_ = escapeDelayMilliseconds();
        rows_ = LINES;
        columns_ = COLS;
        queryTerminalSize();
        reportedColumns_ = visibleColumns();
        // Until it has once come back from endwin, ncurses writes out every
        // cursor move of an update on its own; coming back (at the first
        // update) makes each update one write. Nothing is on the screen yet,
        // and the keys stay raw throughout.
        endwin();
        reset_prog_mode();
    }

    ~TerminalBackend() override {
        if (active_) endwin();
        delscreen(screen_);
        terminal_signals::uninstall();
        backendExists = false;
    }

    int readByte(const ScreenModel& screen) override {
        if (!active_) resume(screen);
        for (;;) {
            handleSignals(screen);
            int key = decoder_.next();
            // Keys typed while the screen cannot be seen do nothing.
            if (key >= 0 && tooSmall_) {
                while (decoder_.next() >= 0) {
                }
                continue;
            }
            if (key >= 0) return key;
            if (inputGone_) return -1;
            if (visibleColumns() != reportedColumns_) {
                reportedColumns_ = visibleColumns();
                return ScreenResized;
            }
            show(screen);
            waitForInput();
        }
    }

    void bell() override {
        if (active_) beep();
    }

    void present(const ScreenModel& screen) override {
        if (!active_)
            resume(screen);
        else
            show(screen);
    }

    void leave(const ScreenModel& screen) override {
        if (!active_) return;
        endwin();
        active_ = false;
        terminal_signals::setScreenActive(false);
        std::string picture = modesReset_;
        picture += normalScreenPicture(screen, eightColours_, cellText_ ? &*cellText_ : nullptr);
        std::fwrite(picture.data(), 1, picture.size(), output_);
        std::fflush(output_);
    }

    int columns() const override { return reportedColumns_; }

    void resume(const ScreenModel& screen) override {
        if (active_) return;
        // Asked to end while a tool had the terminal: it is in its normal
        // state already, so end here.
        if (int sig = terminal_signals::takeTermination()) terminal_signals::endBy(sig);
        terminal_signals::setScreenActive(true);
        active_ = true;
        // What the tool turned on is turned off before the screen comes back,
        // and what it wrote on the normal screen is wiped: left there, a
        // resize would push lines of it into the terminal's history (kitty,
        // alacritty), and so would clearing that screen for the exit notice
        // (tmux, VTE). Erasing below row 1, then row 1, clears the screen
        // without either.
        std::fwrite(NormalScreenWipe.data(), 1, NormalScreenWipe.size(), output_);
        std::fwrite(modesReset_.data(), 1, modesReset_.size(), output_);
        std::fflush(output_);
        queryTerminalSize();
        show(screen);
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
                capability("rmcup") + capability("cnorm") + capability("sgr0") + modesReset_;
            terminal_signals::setEmergencyReset(outputFd_, *shellModes, reset);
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

    void putCell(int row, int column, const Cell& cell) {
        const CellGlyph& glyph = charset_.glyphs[cell.ch];
        wchar_t text[2] = {glyph.character, 0};
        attr_t attributes = glyph.lineDrawing ? A_ALTCHARSET : A_NORMAL;
        bool bright = (cell.fg & 8) != 0;
        if (bright && (eightColours_ || !colour_)) attributes |= A_BOLD;
        short pair = colour_ ? static_cast<short>(pairFor(cell.fg & 15, cell.bg == Blue)) : 0;
        cchar_t cc;
        setcchar(&cc, text, attributes, pair, nullptr);
        mvwadd_wchnstr(stdscr, row, column, &cc, 1);
    }

    void show(const ScreenModel& screen) {
        if (tooSmall_) {
            if (repaintAll_) showSizeNotice();
            repaintAll_ = false;
            return;
        }
        // Cells the screen does not have yet (a window just made wider) are
        // shown blank until it is drawn at its new width.
        const Cell blank;
        for (int r = 0; r < ScreenRows; ++r)
            for (int c = 0; c < shownColumns_; ++c) {
                const Cell& cell = c < screen.columns ? screen.at(c + 1, r + 1) : blank;
                Cell& shown = shown_[static_cast<std::size_t>(r * shownColumns_ + c)];
                if (!repaintAll_ && shown == cell) continue;
                putCell(r, c, cell);
                shown = cell;
            }
        bool hidden = screen.cursorShape == CursorHidden;
        curs_set(hidden ? 0 : 1);
        leaveok(stdscr, hidden ? TRUE : FALSE);
        if (!hidden) wmove(stdscr, screen.row - 1, screen.column - 1);
        if (repaintAll_) clearok(curscr, TRUE);
        repaintAll_ = false;
        wrefresh(stdscr);
    }

    void showSizeNotice() {
        werase(stdscr);
        std::string notice = "KOLVE needs a terminal of 80x25; this one is " +
                             std::to_string(columns_) + "x" + std::to_string(rows_) + ".";
        mvwaddnstr(stdscr, 0, 0, notice.c_str(), COLS);
        curs_set(0);
        leaveok(stdscr, TRUE);
        clearok(curscr, TRUE);
        wrefresh(stdscr);
    }

    // The curses screen is never bigger than what can be drawn (25 rows, at
    // most MaxScreenColumns columns), so that a huge window costs nothing;
    // the picture stands top-left in it.
    void queryTerminalSize() {
        winsize size;
        if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            rows_ = size.ws_row;
            columns_ = size.ws_col;
        } else {
            sizeFromEnvironment();
        }
        shownColumns_ = std::min(columns_, MaxScreenColumns);
        resize_term(std::min(rows_, ScreenRows), shownColumns_);
        shown_.assign(static_cast<std::size_t>(ScreenRows * shownColumns_), Cell{});
        bool wasTooSmall = tooSmall_;
        tooSmall_ = rows_ < ScreenRows || columns_ < ScreenColumns;
        if (wasTooSmall && !tooSmall_) werase(stdscr);
        repaintAll_ = true;
    }

    // The width the screen is drawn for; a window too small to show it
    // leaves it at 80 until it is big enough again.
    int visibleColumns() const { return tooSmall_ ? ScreenColumns : shownColumns_; }

    // Without a terminal to ask, as curses does: LINES and COLUMNS.
    void sizeFromEnvironment() {
        auto number = [](const char* name, int& value) {
            const char* text = std::getenv(name);
            if (text == nullptr) return;
            char* end = nullptr;
            long n = std::strtol(text, &end, 10);
            if (end != text && *end == '\0' && n > 0 && n <= 0xFFFF) value = static_cast<int>(n);
        };
        number("LINES", rows_);
        number("COLUMNS", columns_);
    }

    void handleSignals(const ScreenModel& screen) {
        if (int sig = terminal_signals::takeTermination()) {
            if (active_) endwin();
            std::fflush(output_);
            terminal_signals::endBy(sig);
        }
        if (terminal_signals::takeSuspend()) suspend(screen);
        bool resized = terminal_signals::takeResize();
        if (terminal_signals::takeContinue() || resized) queryTerminalSize();
    }

    // Ctrl-Z: the terminal goes back to the shell while stopped; on the way
    // back the whole screen is drawn again.
    void suspend(const ScreenModel& screen) {
        leaveForStop();
        raise(SIGTSTP);
        terminal_signals::takeContinue();  // the repaint below is the one it asks for
        terminal_signals::setScreenActive(true);
        active_ = true;
        queryTerminalSize();
        show(screen);
    }

    void leaveForStop() {
        if (active_) endwin();
        std::fflush(output_);
        active_ = false;
        terminal_signals::setScreenActive(false);
    }

    void waitForInput() {
        pollfd fds[2] = {{inputFd_, POLLIN, 0}, {terminal_signals::wakeDescriptor(), POLLIN, 0}};
        int timeout = decoder_.waitingForMore() ? escapeDelay_ : -1;
        terminal_signals::setWaiting(true);
        int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
        terminal_signals::setWaiting(false);
        if (ready < 0) {
            if (errno != EINTR && errno != EAGAIN) inputGone_ = true;
            return;
        }
        if (ready == 0) {
            decoder_.flushPendingEscape();
            return;
        }
        if (fds[1].revents) terminal_signals::drain();
        if (fds[0].revents == 0) return;
        unsigned char bytes[256];
        ssize_t count = read(inputFd_, bytes, sizeof bytes);
        if (count > 0) {
            decoder_.feed(bytes, static_cast<std::size_t>(count));
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            // End of input or a terminal hung up: what was typed still counts.
            decoder_.flushPendingEscape();
            inputGone_ = true;
        }
    }

    SCREEN* screen_;
    int inputFd_;
    FILE* output_;
    int outputFd_;
    TerminalCharset charset_;
    std::optional<std::array<std::string, 256>> cellText_;
    std::string modesReset_;
    int rows_ = ScreenRows;
    int columns_ = ScreenColumns;
    int shownColumns_ = ScreenColumns;     // of the curses screen
    int reportedColumns_ = ScreenColumns;  // what columns() last told
    bool colour_ = false;
    bool eightColours_ = true;
    bool active_ = true;
    bool inputGone_ = false;
    bool tooSmall_ = false;
    bool repaintAll_ = true;
    int escapeDelay_ = DefaultEscapeDelay;
    KeyDecoder decoder_;
    std::vector<Cell> shown_;  // what the terminal shows, row by row
};

}  // namespace

int escapeDelayMilliseconds() {
    const char* text = std::getenv("ESCDELAY");
    if (text == nullptr || *text == '\0') return DefaultEscapeDelay;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) return DefaultEscapeDelay;
    return value > MaxEscapeDelay ? MaxEscapeDelay : static_cast<int>(value);
}

std::unique_ptr<ConsoleBackend> makeTerminalBackend(FILE* input, FILE* output, const char* termType,
                                                    std::string* problem) {
    if (backendExists) return nullptr;
    std::string missing = missingCapability(termType, fileno(output));
    if (!missing.empty()) {
        if (problem) *problem = missing;
        return nullptr;
    }
    TerminalCharset charset = chooseTerminalCharset();
    termios shellModes;
    bool haveModes = tcgetattr(fileno(output), &shellModes) == 0;
    terminal_signals::install();
    // The window's size is taken from the terminal by the backend itself,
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
    backendExists = true;
    return std::make_unique<TerminalBackend>(screen, input, output, charset,
                                             haveModes ? &shellModes : nullptr);
}

std::unique_ptr<ConsoleBackend> makeTerminalBackend(std::string& problem) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        problem = "standard input and output must be a terminal";
        return nullptr;
    }
    return makeTerminalBackend(stdin, stdout, nullptr, &problem);
}

std::unique_ptr<ConsoleBackend> makeTerminalBackend() {
    std::string problem;
    return makeTerminalBackend(problem);
}
