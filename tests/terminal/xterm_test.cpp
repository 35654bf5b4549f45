// The launcher in xterm with its default settings, once in a UTF-8 locale
// and once in the C locale, whose character set is ASCII: what a user sees
// there and what the keys of a real keyboard do.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tmux_pane.h"
#include "tests/support/xterm_window.h"

namespace {

struct Locale {
    const char* lang;
    // Rows 1, 2 and 4 of the main screen as xterm holds them: in the C
    // locale the lines are the line-drawing set's letters and the other
    // glyphs plain ASCII.
    const char* rows[3];
};

void PrintTo(const Locale& locale, std::ostream* out) {
    *out << locale.lang;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::string row(const std::string& screen, int number) {
    std::istringstream lines(screen);
    std::string line;
    for (int i = 0; i < number && std::getline(lines, line); ++i) {
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

class XtermTest : public ::testing::TestWithParam<Locale> {
  protected:
    void SetUp() override {
        kolve_ = launcherBinary();
        if (kolve_.empty()) GTEST_SKIP() << "the launcher is not built";
        std::string pattern = (std::filesystem::temp_directory_path() / "kolve-xterm-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work_ = pattern;
        std::filesystem::create_directories(work_ / "ATARI" / "IMAGES");
        std::ofstream(work_ / "KOLVE.CFG", std::ios::binary) << defaultConfiguration();
        std::ofstream(work_ / "ATARI" / "IMAGES" / "GAME.ATR", std::ios::binary)
            << std::string(16, '\0');
    }
    void TearDown() override {
        std::error_code ignored;
        if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
    }
    std::filesystem::path kolve_;
    std::filesystem::path work_;
};

TEST_P(XtermTest, GlyphsAndKeysOfARealKeyboard) {
    const Locale& locale = GetParam();
    XtermWindow xterm(work_, kolve_.string(), locale.lang, {});
    if (!xterm.failure().empty()) GTEST_SKIP() << xterm.failure();
    ASSERT_TRUE(xterm.waitFor("Files:")) << xterm.screen();

    std::string screen = xterm.screen();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(row(screen, i < 2 ? i + 1 : 4), locale.rows[i]);
    if (std::string(locale.lang) == "C") {
        for (char c : screen) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << screen;
    }

    // Each step: the keys, pressed this far apart, and what then shows.
    struct Step {
        const char* name;
        std::vector<std::string> keys;
        int delayMs;
        const char* shown;
    };
    const Step steps[] = {
        {"1 mounts D3:", {"Down", "3"}, 40, "D3: GAME.ATR"},
        {"Alt+1 marks D1: physical", {"alt+1"}, 40, "D1: Physical!"},
        {"the pound sign empties D3:", {"sterling"}, 40, "D3: Empty!"},
        {"Z opens the configuration screen", {"z"}, 40, "KOLVE Configuration Screen"},
        {"Escape and at once Y answer the question", {"Escape", "y"}, 5, "Files:"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        xterm.keys(step.keys, step.delayMs);
        EXPECT_TRUE(xterm.waitFor(step.shown)) << xterm.screen();
    }
    EXPECT_TRUE(xterm.waitForGone("Save Changes")) << xterm.screen();

    // Keys pressed while the window is too small are read and dropped:
    // ! would empty D1:, Down move the cursor, F3 show A.P.E's refusal.
    std::string before = xterm.screen();
    xterm.resize(60, 20);
    ASSERT_TRUE(xterm.waitFor("KOLVE needs a terminal of 80x25; this one is 60x20."))
        << xterm.screen();
    xterm.keys({"exclam", "Down", "F3"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xterm.resize(80, 25);
    bool whole = false;
    for (int i = 0; i < 50 && !whole; ++i) {
        whole = xterm.screen() == before;
        if (!whole) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(whole) << xterm.screen();

    xterm.keys({"q"});
    bool ended = false;
    for (int i = 0; i < 100 && !(ended = xterm.ended()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ended);
}

const std::string Title = "KOLVE-Launch Utility ";
const std::string Utf8Rows[3] = {
    "    \u2554" + repeat("\u2550", 67) + "\u2557",
    "    \u2551     " + Title + "\u00bbv1.06\u00ab" + std::string(34, ' ') + "\u2551",
    "  \u250c\u2500\u2500Files:" + repeat("\u2500", 8) + "\u252c" + repeat("\u2500", 54) + "\u2510",
};
const std::string AsciiRows[3] = {
    "    l" + repeat("q", 67) + "k",
    "    x     " + Title + ">v1.06<" + std::string(34, ' ') + "x",
    "  lqqFiles:" + repeat("q", 8) + "w" + repeat("q", 54) + "k",
};

INSTANTIATE_TEST_SUITE_P(
    Locales, XtermTest,
    ::testing::Values(
        Locale{"C.UTF-8", {Utf8Rows[0].c_str(), Utf8Rows[1].c_str(), Utf8Rows[2].c_str()}},
        Locale{"C", {AsciiRows[0].c_str(), AsciiRows[1].c_str(), AsciiRows[2].c_str()}}),
    [](const auto& info) { return std::string(info.param.lang) == "C" ? "Ascii" : "Utf8"; });

}  // namespace
