#pragma once
// What every terminal backend does the same way, whatever draws its cells:
// the wait for a key (raw bytes through the key decoder, a lone ESC timed),
// the signals (an end, a suspend, a resize) acted on there, the window's
// size and the notice shown while it is too small, handing the terminal
// over and taking it back, and the cell diff, so that only the cells that
// changed since the last update are drawn. A backend supplies the drawing
// underneath: the calls below that it overrides.

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console_backend.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_charset.h"

// Only one terminal backend exists at a time: the signals it answers and the
// terminal it takes over are the process's.
bool terminalBackendExists();

class TerminalBase : public ConsoleBackend {
  public:
    // Keys are read raw from `input`, the screen goes to `output`. Bytes of
    // a single-byte charset are read through it. `modesReset` turns off what
    // a tool may have left on; `cellText` is each cell's text on the normal
    // screen for a terminal that is not UTF-8.
    TerminalBase(FILE* input, FILE* output, const TerminalCharset& charset, std::string modesReset,
                 std::optional<std::array<std::string, 256>> cellText);
    // The backend's maker installs the signals (terminal_signals::install)
    // before its drawing library starts; they are put back here, last.
    ~TerminalBase() override;
    TerminalBase(const TerminalBase&) = delete;
    TerminalBase& operator=(const TerminalBase&) = delete;

    int readByte(const ScreenModel& screen) override;
    void bell() override;
    void present(const ScreenModel& screen) override;
    void leave(const ScreenModel& screen) override;
    void resume(const ScreenModel& screen) override;
    int columns() const override { return reportedColumns_; }

  protected:
    // Once the backend's drawing is set up, from its constructor: the size
    // it was given at the start counts until the terminal tells its own.
    void begin(int rows, int columns);

    // The terminal is the launcher's, not handed over.
    bool active() const { return active_; }
    const TerminalCharset& charset() const { return charset_; }
    int outputFd() const { return outputFd_; }
    const std::string& modesReset() const { return modesReset_; }

    // ---- The drawing underneath ---------------------------------------------
    // Hands the terminal back to its normal screen and modes.
    virtual void leaveScreen() = 0;
    // Takes the full screen again; the next update draws all of it.
    virtual void enterScreen() = 0;
    // What is drawn is this big: 25 rows or fewer, the window's columns up
    // to MaxScreenColumns.
    virtual void setScreenSize(int rows, int columns) = 0;
    // Blanks every cell drawn so far.
    virtual void eraseScreen() = 0;
    // `count` cells side by side in one row, the first at row and column
    // from 0.
    virtual void putCells(int row, int column, const Cell* cells, int count) = 0;
    virtual void placeCursor(bool visible, int row, int column) = 0;
    // Sends what was put since the last update; `wholeScreen` when every
    // cell must go out again, not only those that changed.
    virtual void update(bool wholeScreen) = 0;
    // In place of the screen, while the window is too small for it.
    virtual void showNotice(const std::string& text) = 0;
    virtual void ring() = 0;
    // Bright colours drawn bold: the terminal has only eight.
    virtual bool eightColours() const = 0;

  private:
    void show(const ScreenModel& screen);
    void showSizeNotice();
    void queryTerminalSize();
    int visibleColumns() const;
    void sizeFromEnvironment();
    void handleSignals(const ScreenModel& screen);
    void suspend(const ScreenModel& screen);
    void leaveForStop();
    void waitForInput();

    int inputFd_;
    FILE* output_;
    int outputFd_;
    TerminalCharset charset_;
    std::optional<std::array<std::string, 256>> cellText_;
    std::string modesReset_;
    int rows_ = ScreenRows;
    int columns_ = ScreenColumns;
    int shownColumns_ = ScreenColumns;     // of what is drawn
    int reportedColumns_ = ScreenColumns;  // what columns() last told
    bool active_ = true;
    bool inputGone_ = false;
    bool tooSmall_ = false;
    bool repaintAll_ = true;
    int escapeDelay_;
    KeyDecoder decoder_;
    std::vector<Cell> shown_;  // what the terminal shows, row by row
};
