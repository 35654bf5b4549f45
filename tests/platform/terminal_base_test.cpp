// The terminal base under a drawing of the test's own, which records what it
// is asked to draw: what every backend shares (the cell diff, the size
// notice, the key wait, handing over, a resize) works without ncurses.
#include "platform/terminal/terminal_base.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_signals.h"

namespace {

// Drives TerminalBase through its public calls and compares the drawing it asks for. Key bytes go
// in through a pipe before each wait, since readByte draws the given screen and then blocks for
// input in the same thread. Drawing calls land in the recorder's vectors, while text the base
// writes itself goes to a temporary file. The window size comes from LINES and COLUMNS, so a test
// sets them before start(), or changes them later and raises SIGWINCH.
struct Drawn {
    int row, column;
    unsigned char ch;
    bool operator==(const Drawn&) const = default;
};

// The records only grow, so a test clears cells before a wait when it wants to see that wait's
// drawing alone.
class RecordingTerminal final : public TerminalBase {
  public:
    RecordingTerminal(FILE* input, FILE* output)
        : TerminalBase(input, output, TerminalCharset{}, "<modes off>", std::nullopt) {
        // Called from this body and not from the base constructor, where virtual calls would not
        // reach the overrides below and the vectors they fill would not exist yet.
        begin(ScreenRows, ScreenColumns);
    }

    std::vector<Drawn> cells;
    std::vector<bool> updates;  // wholeScreen of each
    std::vector<std::string> notices;
    std::vector<std::string> steps;  // leave, enter, erase, ring, size RxC
    bool cursorVisible = true;
    // Rows and columns from zero; -1 means that the cursor has not been placed yet.
    int cursorRow = -1, cursorColumn = -1;

  private:
    void leaveScreen() override { steps.push_back("leave"); }
    void enterScreen() override { steps.push_back("enter"); }
    void setScreenSize(int rows, int columns) override {
        steps.push_back("size " + std::to_string(rows) + "x" + std::to_string(columns));
    }
    void eraseScreen() override { steps.push_back("erase"); }
    // Splits each run into single cells, so the tests do not depend on how the base groups
    // neighbours. Colours are not recorded.
    void putCells(int row, int column, const Cell* run, int count) override {
        for (int i = 0; i < count; ++i) cells.push_back({row, column + i, run[i].ch});
    }
    void placeCursor(bool visible, int row, int column) override {
        cursorVisible = visible;
        cursorRow = row;
        cursorColumn = column;
    }
    void update(bool wholeScreen) override { updates.push_back(wholeScreen); }
    void showNotice(const std::string& text) override { notices.push_back(text); }
    void ring() override { steps.push_back("ring"); }
    bool eightColours() const override { return false; }
};

class TerminalBaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The output is a file, which has no window: the size comes from
        // the environment, as it does without a terminal to ask.
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        keys_ = fds[1];
        // The stream takes over the read end, so fclose in TearDown closes it; the write end stays
        // a bare descriptor in keys_.
        input_ = fdopen(fds[0], "r");
        output_ = std::tmpfile();
        ASSERT_NE(output_, nullptr);
    }
    void TearDown() override {
        // The backend was given both streams, so it has to go before they are closed.
        terminal_.reset();
        // A test that closes the write end itself sets keys_ to -1, which avoids closing the
        // descriptor twice.
        if (keys_ >= 0) close(keys_);
        std::fclose(input_);
        std::fclose(output_);
        unsetenv("LINES");
        unsetenv("COLUMNS");
    }
    // As a backend's maker does: the signals first, then the backend.
    RecordingTerminal& start() {
        terminal_signals::install();
        // The new object is built before the old one is released. A test that starts twice must
        // reset terminal_ in between, because one backend may exist at a time.
        terminal_ = std::make_unique<RecordingTerminal>(input_, output_);
        return *terminal_;
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(keys_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string output() const {
        // Without the flush, bytes still in the stream's buffer would be missing from the size and
        // the text.
        std::fflush(output_);
        struct stat info;
        fstat(fileno(output_), &info);
        std::string text(static_cast<std::size_t>(info.st_size), '\0');
        // pread leaves the file offset alone, so later output still goes to the end of the file. A
        // failed read gives an empty string.
        ssize_t n = pread(fileno(output_), text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    }

    int keys_ = -1;
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
    std::unique_ptr<RecordingTerminal> terminal_;
    ScreenModel screen_;
};

TEST_F(TerminalBaseTest, TheFirstWaitDrawsEveryCellAndTheNextOnlyWhatChanged) {
    RecordingTerminal& terminal = start();
    type("a");
    ASSERT_EQ(terminal.readByte(screen_), 'a');
    EXPECT_EQ(terminal.cells.size(), static_cast<std::size_t>(ScreenRows * ScreenColumns));
    EXPECT_EQ(terminal.updates, (std::vector<bool>{true}));

    terminal.cells.clear();
    // at() takes column then row, both from 1, while the recorder gets row then column from 0:
    // (40, 12) arrives as row 11, column 39.
    screen_.at(40, 12).ch = 'X';
    screen_.at(80, 25).ch = 'Y';
    type("b");
    ASSERT_EQ(terminal.readByte(screen_), 'b');
    EXPECT_EQ(terminal.cells, (std::vector<Drawn>{{11, 39, 'X'}, {24, 79, 'Y'}}));
    EXPECT_EQ(terminal.updates, (std::vector<bool>{true, false}));

    terminal.cells.clear();
    type("c");
    ASSERT_EQ(terminal.readByte(screen_), 'c');
    // The screen is the same as at the last wait, so the key is read without one cell being drawn.
    EXPECT_TRUE(terminal.cells.empty());
}

TEST_F(TerminalBaseTest, TheCursorIsPlacedFromZeroOrHidden) {
    RecordingTerminal& terminal = start();
    screen_.column = 5;
    screen_.row = 3;
    type("ab");
    terminal.readByte(screen_);
    EXPECT_TRUE(terminal.cursorVisible);
    EXPECT_EQ(terminal.cursorRow, 2);
    EXPECT_EQ(terminal.cursorColumn, 4);
    screen_.cursorShape = CursorHidden;
    // present draws at once and reads no key, so the second typed byte can stay in the pipe.
    terminal.present(screen_);
    EXPECT_FALSE(terminal.cursorVisible);
}

TEST_F(TerminalBaseTest, AWindowTooSmallShowsTheNoticeAndItsKeysDoNothing) {
    // One row short although 100 columns are plenty: both measures have to be big enough.
    setenv("LINES", "24", 1);
    setenv("COLUMNS", "100", 1);
    RecordingTerminal& terminal = start();
    type("q1\x1bOP");
    // The keys are dropped while the notice shows, so the wait would go on for good; closing the
    // pipe lets it end with -1.
    close(keys_);
    keys_ = -1;
    EXPECT_EQ(terminal.readByte(screen_), -1);
    EXPECT_EQ(terminal.notices,
              (std::vector<std::string>{"KOLVE needs a terminal of 80x25; this one is 100x24."}));
    EXPECT_TRUE(terminal.cells.empty());
    // Drawn for 80 columns until it is big enough again.
    EXPECT_EQ(terminal.columns(), ScreenColumns);
}

TEST_F(TerminalBaseTest, TheDrawnScreenIsAtMostTwentyFiveRowsAndTheWidestScreen) {
    struct Case {
        const char *lines, *columns, *size;
        int told;
    };
    // Rows stop at 25 and columns at MaxScreenColumns: a window of 300 rows by 4000 columns is
    // drawn as 25x512.
    const Case cases[] = {{"25", "80", "size 25x80", 80},
                          {"60", "132", "size 25x132", 132},
                          {"300", "4000", "size 25x512", MaxScreenColumns}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        setenv("LINES", c.lines, 1);
        setenv("COLUMNS", c.columns, 1);
        RecordingTerminal& terminal = start();
        EXPECT_EQ(terminal.steps, (std::vector<std::string>{c.size}));
        EXPECT_EQ(terminal.columns(), c.told);
        terminal_.reset();
    }
}

TEST_F(TerminalBaseTest, ANewWidthIsToldAfterAResizeSignal) {
    RecordingTerminal& terminal = start();
    type("a");
    ASSERT_EQ(terminal.readByte(screen_), 'a');
    setenv("COLUMNS", "120", 1);
    // raise returns after the handler has run, so the resize is already pending when readByte
    // starts and comes back without a key.
    std::raise(SIGWINCH);
    EXPECT_EQ(terminal.readByte(screen_), ScreenResized);
    EXPECT_EQ(terminal.columns(), 120);
    type("b");
    terminal.cells.clear();
    ScreenModel wide;
    wide.columns = 120;
    // The caller has to supply a model of the new width, here 25 rows of 120 cells, 3000 in all.
    wide.cells.assign(static_cast<std::size_t>(ScreenRows * 120), Cell{});
    EXPECT_EQ(terminal.readByte(wide), 'b');
    // The whole new width is drawn again.
    EXPECT_EQ(terminal.cells.size(), static_cast<std::size_t>(ScreenRows * 120));
    EXPECT_EQ(terminal.updates.back(), true);
}

TEST_F(TerminalBaseTest, LeavingWritesThePictureOnceAndResumingDrawsAllAgain) {
    RecordingTerminal& terminal = start();
    screen_.at(1, 1).ch = 'K';
    type("a");
    terminal.readByte(screen_);
    const std::size_t before = output().size();
    terminal.leave(screen_);
    // The second leave must add nothing: the steps below hold a single "leave", and no "ring" from
    // the bell.
    terminal.leave(screen_);
    terminal.bell();  // nobody to hear it while a tool has the terminal
    EXPECT_EQ(terminal.steps, (std::vector<std::string>{"size 25x80", "leave"}));
    std::string left = output().substr(before);
    // rfind from position 0 asks whether the text starts with the string, so the modes go off
    // before the picture is written.
    EXPECT_EQ(left.rfind("<modes off>", 0), 0u) << left;
    EXPECT_NE(left.find('K'), std::string::npos);

    terminal.cells.clear();
    const std::size_t beforeResume = output().size();
    terminal.resume(screen_);
    terminal.bell();
    EXPECT_EQ(terminal.steps,
              (std::vector<std::string>{"size 25x80", "leave", "enter", "size 25x80", "ring"}));
    EXPECT_NE(output().substr(beforeResume).find("<modes off>"), std::string::npos);
    // screen_ has not changed, but the terminal may show anything after a tool has used it, so all
    // 2000 cells are sent again.
    EXPECT_EQ(terminal.cells.size(), static_cast<std::size_t>(ScreenRows * ScreenColumns));
    EXPECT_EQ(terminal.updates.back(), true);
}

TEST_F(TerminalBaseTest, OneBackendAtATimeWhateverDrawsIt) {
    EXPECT_FALSE(terminalBackendExists());
    start();
    EXPECT_TRUE(terminalBackendExists());
    std::string problem;
    // The ncurses maker is refused while the recorder lives, which shows that the limit covers
    // both kinds.
    EXPECT_EQ(makeTerminalBackend(input_, output_, "xterm-256color", &problem), nullptr);
    terminal_.reset();
    EXPECT_FALSE(terminalBackendExists());
}

}  // namespace
