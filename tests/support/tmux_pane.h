#pragma once
// The launcher on a real terminal: one tmux server of the test's own with one
// 80x25 window running the program; keys go in as a user types them and the
// pane is read back as text.

#include <filesystem>
#include <string>
#include <vector>

// Runs a program with its argument vector (no shell) and waits for it; its
// standard output is kept when asked for. The exit status, -1 when it could
// not run or was killed.
int runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
               std::string* output = nullptr);
bool onPath(const char* program);

class Pane {
  public:
    // Starts `program` (with `args`) in `work`, with drive C: mapped there.
    Pane(const std::filesystem::path& work, const std::string& program,
         const std::vector<std::string>& extraEnv = {});
    ~Pane();

    void keys(const std::string& key);  // a tmux key name: Down, Escape, F1, M-1
    // The window made this size, as a user drags it.
    void resize(int columns, int rows);
    void literal(const std::string& text);  // typed as it stands
    std::string screen();
    // The pane's history, what scrolled off its top, followed by its screen.
    std::string history();
    // Waits up to five seconds for the text to appear on the pane.
    bool waitFor(const std::string& text);
    // Waits up to five seconds for the text to leave the pane.
    bool waitForGone(const std::string& text);
    // A value from tmux's own formats, such as "#{pane_pid}".
    std::string value(const std::string& format);

  private:
    int tmux(std::vector<std::string> args, std::string* output = nullptr);
    std::string socket_;
    std::vector<std::string> env_;
};

// The configuration a first start writes, so that the main screen comes up.
std::string defaultConfiguration();
// The launcher of the build under test, or empty when it is not built.
std::filesystem::path launcherBinary();

#include <gtest/gtest.h>

// The terminal as the launcher must leave it at any end: the main screen
// back, the cursor shown, and the normal modes in `sttyModes` (what the
// test's "stty" wrote once the launcher was gone).
void expectTerminalGivenBack(Pane& pane, const std::string& sttyModes);

// A test of the real launcher: a fresh folder that is drive C: and the
// launcher's working directory; it skips itself without tmux or a build.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void write(const std::filesystem::path& relative, const std::string& bytes);
    std::string read(const std::filesystem::path& relative);

    std::filesystem::path work;
    std::filesystem::path kolve;
};
