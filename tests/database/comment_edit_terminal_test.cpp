// The comment editor and the search on a real terminal: the launcher runs in
// a tmux window of 80x25, the keys go in as a user types them, the pane and
// KOLVE.DAT are read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/database/database_fixture.h"
#include "tests/support/tmux_pane.h"

namespace fs = std::filesystem;

class CommentTerminalTest : public ::testing::Test {
  protected:
    fs::path work;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kolve-dbterm-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }
    void write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

TEST_F(CommentTerminalTest, CommentTypedOnAnImageIsShownAndFound) {
    const fs::path kolve = fs::path(KOLVE_BINARY_DIR) / "kolve";
    if (!fs::exists(kolve)) GTEST_SKIP() << "the launcher is not built";
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed";

    write(work / "KOLVE.CFG", defaultConfiguration());
    write(work / "ATARI" / "IMAGES" / "GAME.ATR",
          std::string("\x96\x02", 2) + std::string(92174, '\0'));
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();

    pane.keys("Down");  // from ".." onto GAME.ATR
    ASSERT_TRUE(pane.waitFor("Filename: GAME.ATR")) << pane.screen();
    pane.literal("c");
    pane.literal("my first note");
    pane.keys("Escape");
    // The marker behind the text goes once ESC has closed the field.
    ASSERT_TRUE(pane.waitFor("\xE2\x94\x82  MY FIRST NOTE   ")) << "the panel shows it:\n"
                                                                << pane.screen();

    std::ifstream in(work / "KOLVE.DAT", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), header() + record("GAME.ATR", "MY FIRST NOTE"));

    pane.literal("f");
    ASSERT_TRUE(pane.waitFor("KOLVE DATABASE SEARCH FACILITY")) << pane.screen();
    pane.literal("first");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("Press [ESC] to quit")) << pane.screen();
    std::string screen = pane.screen();
    EXPECT_NE(screen.find("Disk Name:  GAME.ATR"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Comment:    MY FIRST NOTE"), std::string::npos) << screen;

    pane.keys("Escape");
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.literal("q");
}
