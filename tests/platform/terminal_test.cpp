// The terminal backend over a pipe and a file: keys go in through the pipe,
// what the terminal would receive is read back from the file.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/console_backend.h"
#include "platform/console/keyboard.h"
#include "platform/terminal/terminal_backend.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/run_program.h"

namespace {

// The backend draws as part of reading a key. A test therefore types first, then reads, and only
// then looks at the output. sent() taken before a step marks where its bytes begin.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The environment is set before the backend is made. The output is a plain file without a
        // window size, so LINES and COLUMNS supply the 25 rows and 80 columns.
        setenv("LC_ALL", locale(), 1);
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        unsetenv("ESCDELAY");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The write end stays a bare descriptor for type(), while the read end becomes the stream
        // that the backend reads its keys from.
        keys_ = fds[1];
        input_ = fdopen(fds[0], "r");
        output_ = std::tmpfile();
        backend_ = makeTerminalBackend(input_, output_, "xterm-256color");
        ASSERT_NE(backend_, nullptr);
        screen_.cursorShape = CursorHidden;
    }
    void TearDown() override {
        // The backend goes first because it still uses both streams, and ending it may write to
        // the output.
        backend_.reset();
        if (keys_ >= 0) close(keys_);
        std::fclose(input_);
        std::fclose(output_);
        unsetenv("ESCDELAY");
        unsetenv("LC_ALL");
    }
    // Called from SetUp and not from a constructor, so an override in a derived fixture takes
    // effect.
    virtual const char* locale() const { return "C.UTF-8"; }

    // All bytes must fit into the pipe's buffer, because nobody reads until the test itself does.
    void type(const std::string& bytes) {
        ASSERT_EQ(write(keys_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // With the last write end closed, the backend meets the end of input once the bytes already
    // typed are used up. The -1 keeps TearDown from closing the descriptor again.
    void closeKeyboard() {
        close(keys_);
        keys_ = -1;
    }
    // The size on disk counts only what has left the stream's buffer, hence the flush before it.
    long sent() const {
        std::fflush(output_);
        struct stat info;
        fstat(fileno(output_), &info);
        return static_cast<long>(info.st_size);
    }
    // pread leaves the file position alone. A seek and read would move the place at which the
    // backend writes next.
    std::string output() const {
        std::fflush(output_);
        std::string text(static_cast<std::size_t>(sent()), '\0');
        ssize_t n = pread(fileno(output_), text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    }
    int read() { return backend_->readByte(screen_); }

    int keys_ = -1;
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
    std::unique_ptr<ConsoleBackend> backend_;
    ScreenModel screen_;
};

TEST_F(TerminalTest, AnExtendedKeyIsTwoReads) {
    // One sequence for F1 and a plain letter. The scan code must wait inside the backend for the
    // second read, and the q must not be taken as part of the sequence.
    type("\x1bOPq");
    EXPECT_EQ(read(), KeyExtended);
    EXPECT_EQ(read(), ScanF1);
    EXPECT_EQ(read(), 'q');
}

TEST_F(TerminalTest, LoneEscapeComesOutWhenNothingFollows) {
    // The pipe stays open, so only the passing of the escape delay can show that no sequence
    // follows.
    type("\x1b");
    EXPECT_EQ(read(), KeyEscape);
}

TEST_F(TerminalTest, EndOfInputGivesKeysTypedThenMinusOneForGood) {
    type("a\x1b");
    closeKeyboard();
    // The closed pipe settles the Escape as well: no more bytes can come, so it is a key of its
    // own. After that each read gives -1 at once and does not wait.
    EXPECT_EQ(read(), 'a');
    EXPECT_EQ(read(), KeyEscape);
    EXPECT_EQ(read(), -1);
    EXPECT_EQ(read(), -1);
}

TEST_F(TerminalTest, ARedrawThatChangesNothingSendsNothing) {
    screen_.at(10, 5) = {'X', Yellow, Blue};
    type("a");
    // The first read brings the cell to the terminal. Only after it does the size tell whether a
    // second, equal picture costs anything.
    read();
    long before = sent();
    ScreenModel again = screen_;  // every cell drawn again, alike
    type("b");
    EXPECT_EQ(backend_->readByte(again), 'b');
    EXPECT_EQ(sent(), before);
}

TEST_F(TerminalTest, OneChangedCellSendsItsGlyph) {
    type("a");
    read();
    long before = sent();
    screen_.at(40, 12).ch = 0x9C;
    type("b");
    read();
    std::string sentNow = output().substr(static_cast<std::size_t>(before));
    // C2 A3 is the pound sign in UTF-8, which cell byte 9Ch stands for.
    EXPECT_NE(sentNow.find("\xC2\xA3"), std::string::npos);
    // The cell with its place and colours, not the row or the screen.
    EXPECT_LT(sentNow.size(), 64u);
}

TEST_F(TerminalTest, LeavingShowsThePictureOnTheNormalScreen) {
    screen_.at(11, 2) = {'K', White, Black};
    type("a");
    read();
    long before = sent();
    backend_->leave(screen_);
    std::string left = output().substr(static_cast<std::size_t>(before));
    EXPECT_NE(left.find("\x1b[H\x1b[2J"), std::string::npos);
    // Row 1 is empty and gives only its line end. In row 2 the cell in column 11 comes after 10
    // light grey blanks, then K in bright white, then a reset, so that the colours do not run on.
    EXPECT_NE(left.find("\r\n\x1b[0;37;40m          \x1b[0;97;40mK\x1b[0m\r\n"), std::string::npos);
    // Taking the terminal back draws everything again, the cell included.
    before = sent();
    backend_->resume(screen_);
    EXPECT_NE(output().substr(static_cast<std::size_t>(before)).find('K'), std::string::npos);
}

// Every cell byte, drawn where the test can find it.
void drawEveryByte(ScreenModel& screen) {
    // 64 cells to a row: byte 0 goes to column 1 of row 2, byte 64 to column 1 of row 3, and byte
    // 255 to column 64 of row 5. Row 10 stays free for the test's own cells.
    for (int b = 0; b < 256; ++b)
        screen.at(1 + b % 64, 2 + b / 64) = {static_cast<unsigned char>(b), LightGrey, Black};
}

bool allAscii(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST_F(TerminalTest, ToolsInputModesAreTurnedOffWhenTheyEndAndAtTheEnd) {
    type("a");
    read();
    // The order matters, since a terminal has to be left before it can be resumed. Each step must
    // send the whole list by itself.
    for (const char* step : {"leave", "resume"}) {
        SCOPED_TRACE(step);
        long before = sent();
        if (std::string(step) == "leave")
            backend_->leave(screen_);
        else
            backend_->resume(screen_);
        std::string now = output().substr(static_cast<std::size_t>(before));
        // The modes for mouse reports, focus reports and bracketed paste. One left on by a tool
        // would make the terminal send sequences that nobody typed. The message skips the escape
        // byte by printing from mode + 1.
        for (const char* mode : {"\x1b[?1000l", "\x1b[?1002l", "\x1b[?1003l", "\x1b[?1006l",
                                 "\x1b[?1015l", "\x1b[?1004l", "\x1b[?2004l"})
            EXPECT_NE(now.find(mode), std::string::npos) << mode + 1;
    }
}

// A locale of another character set than UTF-8: the C locale's is ASCII.
class AsciiTerminalTest : public TerminalTest {
    const char* locale() const override { return "C"; }
};

TEST_F(AsciiTerminalTest, EveryGlyphGoesOutInTheTerminalsOwnSet) {
    drawEveryByte(screen_);
    screen_.at(1, 10) = {0xC9, LightGrey, Black};  // the corners and line of the title box
    screen_.at(2, 10) = {0xCD, LightGrey, Black};
    screen_.at(3, 10) = {0xBB, LightGrey, Black};
    type("a");
    read();
    // Everything since the backend was made, so its start-up sequences must be plain ASCII too.
    std::string drawn = output();
    EXPECT_TRUE(allAscii(drawn));
    // The box lines in the line-drawing set: ╔═╗ is "l q k" there.
    EXPECT_NE(drawn.find("\x1b(0"), std::string::npos);
    long before = sent();
    backend_->leave(screen_);
    std::string left = output().substr(static_cast<std::size_t>(before));
    EXPECT_TRUE(allAscii(left));
    // On leaving, each line cell carries its own switch into the line-drawing set and back: ESC (
    // 0 turns it on and ESC ( B returns to ASCII.
    EXPECT_NE(left.find("\x1b(0l\x1b(B\x1b(0q\x1b(B\x1b(0k\x1b(B"), std::string::npos);
}

TEST_F(AsciiTerminalTest, TypedBytesAreLatin1AndMetaDigitsStayAlt) {
    type("\xa3\xb1\xc2\xa3");
    EXPECT_EQ(read(), KeyPound);
    EXPECT_EQ(read(), KeyExtended);
    EXPECT_EQ(read(), ScanAlt1);
    // C2h is A-circumflex in Latin-1, which code page 437 lacks.
    EXPECT_EQ(read(), KeyExtended);
    EXPECT_EQ(read(), ScanNoCharacter);
    EXPECT_EQ(read(), KeyPound);
}

TEST(TerminalType, OneThatCannotPlaceTheCursorIsRefusedBeforeAnythingIsWritten) {
    FILE* output = std::tmpfile();
    std::string problem;
    // Refused by its type name alone. The file must stay empty, so that a caller can still print
    // the problem on an untouched terminal.
    EXPECT_EQ(makeTerminalBackend(stdin, output, "dumb", &problem), nullptr);
    EXPECT_NE(problem.find("\"dumb\" cannot place the cursor"), std::string::npos) << problem;
    std::fflush(output);
    struct stat info;
    fstat(fileno(output), &info);
    EXPECT_EQ(info.st_size, 0);
    std::fclose(output);
}

// What the shell left ignored (nohup's SIGHUP, a SIGPIPE) stays ignored
// while the launcher has the terminal; the others are its own until it
// gives the terminal back, and then as they were.
TEST(TerminalSignals, IgnoredOnesStayIgnoredAndTheOthersComeBack) {
    auto handlerOf = [](int sig) {
        struct sigaction now;
        sigaction(sig, nullptr, &now);
        return now.sa_handler;
    };
    const int ignored[] = {SIGHUP, SIGPIPE, SIGUSR1};
    const int taken[] = {SIGTERM, SIGUSR2, SIGWINCH};
    for (int sig : ignored) signal(sig, SIG_IGN);
    for (int sig : taken) signal(sig, SIG_DFL);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* input = fdopen(fds[0], "r");
    FILE* output = std::tmpfile();
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    auto backend = makeTerminalBackend(input, output, "xterm-256color");
    ASSERT_NE(backend, nullptr);
    for (int sig : ignored) EXPECT_EQ(handlerOf(sig), SIG_IGN) << strsignal(sig);
    for (int sig : taken) EXPECT_NE(handlerOf(sig), SIG_DFL) << strsignal(sig);
    backend.reset();
    for (int sig : ignored) EXPECT_EQ(handlerOf(sig), SIG_IGN) << strsignal(sig);
    for (int sig : taken) EXPECT_EQ(handlerOf(sig), SIG_DFL) << strsignal(sig);
    for (int sig : ignored) signal(sig, SIG_DFL);
    std::fclose(input);
    std::fclose(output);
    close(fds[1]);
}

// On a window that tells its size curses starts, and has its first bytes
// ready (the full screen, the scroll region) before the type is found
// wanting: none of them reaches the window. The type is an xterm without
// cup, compiled into the test's own folder.
TEST(TerminalType, OneThatCannotPlaceTheCursorHearsNothingOnAWindow) {
    std::string folder = (std::filesystem::temp_directory_path() / "kolve-nocup-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string source = folder + "/nocup.src", entries = folder + "/terminfo";
    {
        std::FILE* file = std::fopen(source.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("xterm-nocup|xterm without cup,\n\tcup@, use=xterm-256color,\n", file);
        std::fclose(file);
    }
    ProgramRun compiled =
        runProgram("/usr/bin/tic", {"tic", "-x", "-o", entries, source}, folder, {});
    std::optional<ScopedVariable> terminfo;
    terminfo.emplace("TERMINFO");
    setenv("TERMINFO", entries.c_str(), 1);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    FILE* output = fdopen(slave, "w");
    std::string problem;
    EXPECT_EQ(makeTerminalBackend(stdin, output, "xterm-nocup", &problem), nullptr);
    EXPECT_NE(problem.find("\"xterm-nocup\" cannot place the cursor"), std::string::npos)
        << problem;
    std::fclose(output);
    terminfo.reset();
    pollfd ready{master, POLLIN, 0};
    std::string sent;
    char buffer[256];
    while (poll(&ready, 1, 100) > 0) {
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        sent.append(buffer, static_cast<std::size_t>(n));
    }
    close(master);
    EXPECT_EQ(sent, "");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EXPECT_EQ(compiled.status, 0) << compiled.err;
}

// The backend on a pseudo-terminal of a given size; what it sends is
// collected until the end.
class SizedTerminal {
  public:
    SizedTerminal(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        reader_ = std::thread([this] {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(master_, buffer, sizeof buffer)) > 0) {
                std::lock_guard<std::mutex> lock(sentMutex_);
                sent_.append(buffer, n);
            }
        });
        int fds[2];
        if (pipe(fds) != 0) return;
        keys_ = fds[1];
        input_ = fdopen(fds[0], "r");
        output_ = fdopen(slave_, "w");
        backend = makeTerminalBackend(input_, output_, "xterm-256color");
    }
    ~SizedTerminal() { finish(); }

    // The window takes a new size, as a terminal tells its program.
    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);
        raise(SIGWINCH);
    }
    // What was sent so far, once the terminal has had a moment to pass it on.
    std::string sentSoFar() {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard<std::mutex> lock(sentMutex_);
        return sent_;
    }

    // Can be used once: it closes the keyboard behind the bytes, so that a loop of reads comes to
    // an end with -1.
    void type(const std::string& bytes) {
        ssize_t n = write(keys_, bytes.data(), bytes.size());
        (void)n;
        close(keys_);
        keys_ = -1;
    }
    // Ends the backend and gives all it sent.
    std::string finish() {
        // The order matters. The backend sends its last bytes while the output is open; closing
        // the slave then ends the reader's loop, and only after the join may sent_ be read and the
        // master closed. Each member is reset, so the destructor can call this again after a test
        // has.
        backend.reset();
        if (output_) std::fclose(output_);
        output_ = nullptr;
        if (reader_.joinable()) reader_.join();
        if (input_) std::fclose(input_);
        input_ = nullptr;
        if (keys_ >= 0) close(keys_);
        keys_ = -1;
        if (master_ >= 0) close(master_);
        master_ = -1;
        return sent_;
    }

    std::unique_ptr<ConsoleBackend> backend;

  private:
    int master_ = -1, slave_ = -1, keys_ = -1;
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
    std::thread reader_;
    std::mutex sentMutex_;
    std::string sent_;
};

// KOLVE draws 80x25 whatever the window: a smaller one gets the notice and
// no key acts; a bigger one, however big, shows the screen in its top-left
// corner, and what it costs does not grow with it.
TEST(WindowSize, AnySizeIsTheNoticeOrTheScreenTopLeft) {
    struct Case {
        int rows, columns;
        bool bigEnough;
    };
    // Each of the two limits is missed by one: 79 columns and 24 rows. 32768 no longer fits a
    // signed short, and 65535 is the largest value the window size can hold.
    const Case cases[] = {{1, 1, false},        {25, 79, false},   {24, 80, false},
                          {25, 80, true},       {26, 200, true},   {32768, 32768, true},
                          {65535, 65535, true}, {32768, 10, false}};
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        SizedTerminal terminal(c.rows, c.columns);
        ASSERT_NE(terminal.backend, nullptr);
        ScreenModel screen;
        screen.cursorShape = CursorHidden;
        // The marks stand in the first and the last cell of the 80x25 screen, so finding both
        // shows that it was drawn to its far corner.
        screen.at(1, 1).ch = 0x9C;    // £
        screen.at(80, 25).ch = 0xAF;  // »
        // A plain key, F3 as a sequence, and another plain key. In a window that is too small all
        // of them must be swallowed.
        terminal.type("!\x1bOR1");
        std::vector<int> keys;
        // Each read redraws the screen and takes one key. The loop ends at -1, since type() has
        // closed the keyboard.
        for (int key; (key = terminal.backend->readByte(screen)) >= 0;) keys.push_back(key);
        std::string sent = terminal.finish();
        // As much of the notice as the window's width shows.
        std::string notice = "KOLVE needs a terminal of 80x25; this one is " +
                             std::to_string(c.columns) + "x" + std::to_string(c.rows) + ".";
        // With 1 column only "K" is left to look for, with 10 columns "KOLVE need".
        notice.resize(std::min<std::size_t>(notice.size(), static_cast<std::size_t>(c.columns)));
        if (c.bigEnough) {
            EXPECT_EQ(keys, (std::vector<int>{'!', KeyExtended, ScanF3, '1'}));
            EXPECT_NE(sent.find("\xC2\xA3"), std::string::npos);
            EXPECT_NE(sent.find("\xC2\xBB"), std::string::npos);
            EXPECT_EQ(sent.find("needs a terminal"), std::string::npos);
        } else {
            EXPECT_TRUE(keys.empty());
            EXPECT_NE(sent.find(notice), std::string::npos);
            EXPECT_EQ(sent.find("\xC2\xA3"), std::string::npos);
        }
    }
    unsetenv("LC_ALL");
}

// A window wider than 80 columns lends the screen its columns, and a new
// width is told between keys; one too small to show the screen counts as
// 80 wide until it is big enough again.
TEST(WindowSize, AWiderWindowShowsTheColumnsBeyondEightyAndTellsANewWidth) {
    setenv("LC_ALL", "C.UTF-8", 1);
    SizedTerminal terminal(40, 160);
    ASSERT_NE(terminal.backend, nullptr);
    EXPECT_EQ(terminal.backend->columns(), 160);
    ScreenModel screen;
    screen.cursorShape = CursorHidden;
    screen.columns = 160;
    screen.cells.assign(static_cast<std::size_t>(ScreenRows * 160), Cell{});
    screen.at(150, 3).ch = 0x9C;  // £
    terminal.backend->present(screen);
    EXPECT_NE(terminal.sentSoFar().find("\xC2\xA3"), std::string::npos);

    const struct {
        int rows, columns, told;
    } sizes[] = {{25, 120, 120}, {25, 80, 80}, {30, 1000, MaxScreenColumns}, {20, 60, 80}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        terminal.resize(size.rows, size.columns);
        EXPECT_EQ(terminal.backend->readByte(screen), ScreenResized);
        EXPECT_EQ(terminal.backend->columns(), size.told);
    }
    terminal.resize(25, 80);  // still 80 as told: nothing to tell
    terminal.type("k");
    EXPECT_EQ(terminal.backend->readByte(screen), 'k');
    unsetenv("LC_ALL");
}

TEST(EscapeDelay, FromTheEnvironment) {
    struct Case {
        const char* name;
        const char* value;
        int milliseconds;
    };
    // Zero is a valid delay and is kept. Text and negative values fall back to the 100 used when
    // nothing is set, and a value that is too big is held at 10000, so 99999 becomes ten seconds.
    const Case cases[] = {
        {"unset", nullptr, 100},       {"set", "25", 25},       {"zero", "0", 0},
        {"not a number", "fast", 100}, {"negative", "-5", 100}, {"huge", "99999", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value)
            setenv("ESCDELAY", c.value, 1);
        else
            unsetenv("ESCDELAY");
        EXPECT_EQ(escapeDelayMilliseconds(), c.milliseconds);
    }
    unsetenv("ESCDELAY");
}

}  // namespace
