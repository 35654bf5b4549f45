// The terminal backend over a pipe and a file: keys go in through the pipe,
// what the terminal would receive is read back from the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/console_backend.h"
#include "platform/keyboard.h"
#include "platform/terminal_backend.h"

namespace {

class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        unsetenv("ESCDELAY");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        keys_ = fds[1];
        input_ = fdopen(fds[0], "r");
        output_ = std::tmpfile();
        backend_ = makeTerminalBackend(input_, output_, "xterm-256color");
        ASSERT_NE(backend_, nullptr);
        screen_.cursorShape = CursorHidden;
    }
    void TearDown() override {
        backend_.reset();
        if (keys_ >= 0) close(keys_);
        std::fclose(input_);
        std::fclose(output_);
        unsetenv("ESCDELAY");
    }

    void type(const std::string& bytes) {
        ASSERT_EQ(write(keys_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeKeyboard() {
        close(keys_);
        keys_ = -1;
    }
    long sent() const {
        std::fflush(output_);
        struct stat info;
        fstat(fileno(output_), &info);
        return static_cast<long>(info.st_size);
    }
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
    type("\x1bOPq");
    EXPECT_EQ(read(), KeyExtended);
    EXPECT_EQ(read(), ScanF1);
    EXPECT_EQ(read(), 'q');
}

TEST_F(TerminalTest, LoneEscapeComesOutWhenNothingFollows) {
    type("\x1b");
    EXPECT_EQ(read(), KeyEscape);
}

TEST_F(TerminalTest, EndOfInputGivesKeysTypedThenMinusOneForGood) {
    type("a\x1b");
    closeKeyboard();
    EXPECT_EQ(read(), 'a');
    EXPECT_EQ(read(), KeyEscape);
    EXPECT_EQ(read(), -1);
    EXPECT_EQ(read(), -1);
}

TEST_F(TerminalTest, ARedrawThatChangesNothingSendsNothing) {
    screen_.at(10, 5) = {'X', Yellow, Blue};
    type("a");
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
    EXPECT_NE(left.find("\r\n\x1b[0;37;40m          \x1b[0;97;40mK\x1b[0m\r\n"), std::string::npos);
    // Taking the terminal back draws everything again, the cell included.
    before = sent();
    backend_->resume(screen_);
    EXPECT_NE(output().substr(static_cast<std::size_t>(before)).find('K'), std::string::npos);
}

TEST(EscapeDelay, FromTheEnvironment) {
    struct Case {
        const char* name;
        const char* value;
        int milliseconds;
    };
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
