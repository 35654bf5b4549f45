// The screen model reaches the terminal when the program waits for a key:
// each cell that differs from what the terminal shows is drawn, and the
// drawing underneath sends them. Keys are read raw and decoded by KeyDecoder.
#include "platform/terminal/terminal_base.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_text.h"

namespace {

bool backendExists = false;

constexpr int DefaultEscapeDelay = 100;
constexpr int MaxEscapeDelay = 10000;
constexpr std::string_view NormalScreenWipe = "\x1b[0m\x1b[2;1H\x1b[J\x1b[H\x1b[K";

}  // namespace

bool terminalBackendExists() {
    return backendExists;
}

int escapeDelayMilliseconds() {
    const char* text = std::getenv("ESCDELAY");
    if (text == nullptr || *text == '\0') return DefaultEscapeDelay;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) return DefaultEscapeDelay;
    return value > MaxEscapeDelay ? MaxEscapeDelay : static_cast<int>(value);
}

TerminalBase::TerminalBase(FILE* input, FILE* output, const TerminalCharset& charset,
                           std::string modesReset,
                           std::optional<std::array<std::string, 256>> cellText)
    : inputFd_(fileno(input)),
      output_(output),
      outputFd_(fileno(output)),
      charset_(charset),
      cellText_(std::move(cellText)),
      modesReset_(std::move(modesReset)),
      escapeDelay_(escapeDelayMilliseconds()) {
    backendExists = true;
    if (charset_.singleByteInput) decoder_.setSingleByteCharset(&charset_.input);
}

TerminalBase::~TerminalBase() {
    terminal_signals::uninstall();
    backendExists = false;
}

void TerminalBase::begin(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    queryTerminalSize();
    reportedColumns_ = visibleColumns();
}

int TerminalBase::readByte(const ScreenModel& screen) {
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

void TerminalBase::bell() {
    if (active_) ring();
}

void TerminalBase::present(const ScreenModel& screen) {
    if (!active_)
        resume(screen);
    else
        show(screen);
}

void TerminalBase::leave(const ScreenModel& screen) {
    if (!active_) return;
    leaveScreen();
    active_ = false;
    terminal_signals::setScreenActive(false);
    std::string picture = modesReset_;
    picture += normalScreenPicture(screen, eightColours(), cellText_ ? &*cellText_ : nullptr);
    std::fwrite(picture.data(), 1, picture.size(), output_);
    std::fflush(output_);
}

void TerminalBase::resume(const ScreenModel& screen) {
    if (active_) return;
    // Asked to end while a tool had the terminal: it is in its normal state
    // already, so end here.
    if (int sig = terminal_signals::takeTermination()) terminal_signals::endBy(sig);
    terminal_signals::setScreenActive(true);
    active_ = true;
    // What the tool turned on is turned off before the screen comes back,
    // and what it wrote on the normal screen is wiped: left there, a resize
    // would push lines of it into the terminal's history (kitty, alacritty),
    // and so would clearing that screen for the exit notice (tmux, VTE).
    // Erasing below row 1, then row 1, clears the screen without either.
    std::fwrite(NormalScreenWipe.data(), 1, NormalScreenWipe.size(), output_);
    std::fwrite(modesReset_.data(), 1, modesReset_.size(), output_);
    std::fflush(output_);
    enterScreen();
    queryTerminalSize();
    show(screen);
}

void TerminalBase::show(const ScreenModel& screen) {
    if (tooSmall_) {
        if (repaintAll_) showSizeNotice();
        repaintAll_ = false;
        return;
    }
    // Cells the screen does not have yet (a window just made wider) are
    // shown blank until it is drawn at its new width. Each run of changed
    // cells in a row is drawn at once.
    const Cell blank;
    for (int r = 0; r < ScreenRows; ++r) {
        Cell* row = shown_.data() + static_cast<std::size_t>(r * shownColumns_);
        int run = -1;  // where the run of changed cells began
        for (int c = 0; c <= shownColumns_; ++c) {
            bool changed = false;
            if (c < shownColumns_) {
                const Cell& cell = c < screen.columns ? screen.at(c + 1, r + 1) : blank;
                changed = repaintAll_ || row[c] != cell;
                if (changed) row[c] = cell;
            }
            if (changed && run < 0) run = c;
            if (!changed && run >= 0) {
                putCells(r, run, row + run, c - run);
                run = -1;
            }
        }
    }
    placeCursor(screen.cursorShape != CursorHidden, screen.row - 1, screen.column - 1);
    update(repaintAll_);
    repaintAll_ = false;
}

void TerminalBase::showSizeNotice() {
    showNotice("KOLVE needs a terminal of 80x25; this one is " + std::to_string(columns_) + "x" +
               std::to_string(rows_) + ".");
}

// What is drawn is never bigger than the screen (25 rows, at most
// MaxScreenColumns columns), so that a huge window costs nothing; the
// picture stands top-left in it.
void TerminalBase::queryTerminalSize() {
    winsize size;
    if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
    } else {
        sizeFromEnvironment();
    }
    shownColumns_ = std::min(columns_, MaxScreenColumns);
    setScreenSize(std::min(rows_, ScreenRows), shownColumns_);
    shown_.assign(static_cast<std::size_t>(ScreenRows * shownColumns_), Cell{});
    bool wasTooSmall = tooSmall_;
    tooSmall_ = rows_ < ScreenRows || columns_ < ScreenColumns;
    if (wasTooSmall && !tooSmall_) eraseScreen();
    repaintAll_ = true;
}

// The width the screen is drawn for; a window too small to show it leaves
// it at 80 until it is big enough again.
int TerminalBase::visibleColumns() const {
    return tooSmall_ ? ScreenColumns : shownColumns_;
}

// Without a terminal to ask, as curses does: LINES and COLUMNS.
void TerminalBase::sizeFromEnvironment() {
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

void TerminalBase::handleSignals(const ScreenModel& screen) {
    if (int sig = terminal_signals::takeTermination()) {
        if (active_) leaveScreen();
        std::fflush(output_);
        terminal_signals::endBy(sig);
    }
    if (terminal_signals::takeSuspend()) suspend(screen);
    bool resized = terminal_signals::takeResize();
    if (terminal_signals::takeContinue() || resized) queryTerminalSize();
}

// Ctrl-Z: the terminal goes back to the shell while stopped; on the way back
// the whole screen is drawn again.
void TerminalBase::suspend(const ScreenModel& screen) {
    leaveForStop();
    raise(SIGTSTP);
    terminal_signals::takeContinue();  // the repaint below is the one it asks for
    terminal_signals::setScreenActive(true);
    active_ = true;
    enterScreen();
    queryTerminalSize();
    show(screen);
}

void TerminalBase::leaveForStop() {
    if (active_) leaveScreen();
    std::fflush(output_);
    active_ = false;
    terminal_signals::setScreenActive(false);
}

void TerminalBase::waitForInput() {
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
