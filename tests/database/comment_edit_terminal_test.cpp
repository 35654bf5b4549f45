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
    pane.literal("my first note, [a]");
    pane.keys("Escape");
    // The marker behind the text goes once ESC has closed the field.
    ASSERT_TRUE(pane.waitFor("\xE2\x94\x82  my first note, [a]   "))
        << "the panel shows it as typed:\n"
        << pane.screen();

    std::ifstream in(work / "KOLVE.DAT", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), header() + record("GAME.ATR", "my first note, [a]"));

    pane.literal("f");
    ASSERT_TRUE(pane.waitFor("KOLVE DATABASE SEARCH FACILITY")) << pane.screen();
    pane.literal("FIRST NOTE,");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("Press [ESC] to quit")) << pane.screen();
    std::string screen = pane.screen();
    EXPECT_NE(screen.find("Disk Name:  GAME.ATR"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Comment:    my first note, [a]"), std::string::npos) << screen;

    pane.keys("Escape");
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.literal("q");
}

// A store that the file refuses ends the program with the numbered report,
// and the line under it says which file and why, on the user's terminal.
TEST_F(CommentTerminalTest, ARefusedStoreNamesTheFileUnderTheReport) {
    const fs::path kolve = fs::path(KOLVE_BINARY_DIR) / "kolve";
    if (!fs::exists(kolve)) GTEST_SKIP() << "the launcher is not built";
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed";

    write(work / "KOLVE.CFG", defaultConfiguration());
    write(work / "KOLVE.DAT", header());
    fs::permissions(work / "KOLVE.DAT", fs::perms::owner_read | fs::perms::group_read);
    write(work / "ATARI" / "IMAGES" / "GAME.ATR",
          std::string("\x96\x02", 2) + std::string(92174, '\0'));
    Pane pane(work, kolve.string());
    ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
    pane.keys("Down");
    ASSERT_TRUE(pane.waitFor("Filename: GAME.ATR")) << pane.screen();
    pane.literal("c");
    pane.literal("note");
    pane.keys("Escape");

    ASSERT_TRUE(pane.waitFor("Runtime error 005 at 0009:0000.")) << pane.screen();
    // The pane's rows come without their trailing blanks, and the line may
    // run on over the pane's width: joined, the two lines follow each other.
    std::string screen = pane.screen();
    std::string joined;
    for (char c : screen)
        if (c != '\n') joined.push_back(c);
    const std::string detail = "C:\\KOLVE.DAT (host " + (work / "KOLVE.DAT").string() +
                               "): read-only: it has no write permission bit";
    EXPECT_NE(joined.find("Runtime error 005 at 0009:0000." + detail), std::string::npos) << screen;
    EXPECT_EQ(fs::file_size(work / "KOLVE.DAT"), header().size());
}
