#pragma once
// The launcher in a real terminal emulator: xterm with its default settings
// on a virtual X display of the test's own (Xvfb). Keys are pressed on the
// X keyboard through xdotool, as a user presses them, and the screen is read
// back through xterm's own print of it, which names each character as xterm
// holds it: a glyph of the line-drawing set as its letter ('q' for the
// horizontal line), any other character in UTF-8.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class XtermWindow {
  public:
    // Starts `program` in `work` in an 80x25 xterm with the locale `lang`;
    // `failure` says what could not start, empty when all did.
    XtermWindow(const std::filesystem::path& work, const std::string& program,
                const std::string& lang, const std::vector<std::string>& extraEnv);
    ~XtermWindow();
    XtermWindow(const XtermWindow&) = delete;
    XtermWindow& operator=(const XtermWindow&) = delete;

    const std::string& failure() const { return failure_; }

    // X key names as xdotool knows them ("alt+1", "sterling", "Escape"),
    // pressed one after the other `delayMs` apart.
    void keys(const std::vector<std::string>& names, int delayMs = 40);
    // The xterm's screen, one line per row, trailing blanks dropped.
    std::string screen();
    // Waits up to five seconds for the text to be on the screen, or gone.
    bool waitFor(const std::string& text);
    bool waitForGone(const std::string& text);
    // Resizes the window in character cells.
    void resize(int columns, int rows);
    // Whether the program (and with it the xterm) has ended.
    bool ended();

  private:
    int xdotool(std::vector<std::string> args, std::string* output = nullptr);
    std::vector<std::string> env_;
    std::filesystem::path prints_;
    std::string window_;
    pid_t server_ = -1;
    pid_t xterm_ = -1;
    std::string failure_;
};
