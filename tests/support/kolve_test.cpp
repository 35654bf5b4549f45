/*
 * Gives each test a fresh launcher state, a console held in memory and a temporary folder serving
 * as drive C:, and compares the resulting screen with expected pictures. SetUp installs the
 * console before it makes the folders and maps the drives; TearDown removes the console and then
 * the folders. In between, console_ points to an object that the console backend owns. Screen
 * checks read the shared screen model, with columns counted from 1.
 */
#include "tests/support/kolve_test.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/launcher_state.h"
#include "core/picture.h"
#include "platform/dos/dos.h"

namespace {

[[noreturn]] void throwProgramEnded(int exitCode, const std::string& report) {
    // Unwinds out of the code under test, so that a test can catch the exit code and report while
    // the test process lives on.
    throw ProgramEnded{exitCode, report};
}

}  // namespace

void KolveTest::SetUp() {
    state = LauncherState{};
    initConsole();
    auto console = std::make_unique<MemoryConsole>();
    // Taken before the move, which leaves the local pointer empty.
    console_ = console.get();
    setConsoleBackend(std::move(console));
    setEndOfInputHandler(nullptr);
    setProgramEndHandler(throwProgramEnded);

    std::string pattern = (std::filesystem::temp_directory_path() / "kolve-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string. On failure SetUp stops
    // here and root_ stays empty.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(driveC());
    // The private folders of DOS tools go in the test's own folder, and a
    // start-up or launch that carries back what killed launchers left
    // looks only there, never at another run's.
    std::filesystem::create_directories(root_ / "tmp");
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    mapDrives();
}

void KolveTest::TearDown() {
    // Gives up the console that console_ points to, so console() must not be used after this.
    setConsoleBackend(nullptr);
    std::error_code ignored;
    // Tests may leave read-only files and folders behind.
    for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
}

void KolveTest::mapDrives(std::string_view extraEntries) {
    std::string map = "C=" + driveC().string();
    if (!extraEntries.empty()) map.append(";").append(extraEntries);
    std::string error;
    ASSERT_TRUE(initDosWorld(map, driveC().string(), error)) << error;
}

void KolveTest::writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string KolveTest::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void KolveTest::makeDirectory(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
}

namespace {

// The colour letter of a cell, '?' for colours no picture uses.
char colourLetter(const Cell& cell) {
    // The first letter whose two colours both match wins.
    for (char letter : std::string_view("WYRMCGDBwym")) {
        int foreground = 0, background = 0;
        pictureColour(letter, foreground, background);
        if (cell.fg == foreground && cell.bg == background) return letter;
    }
    return '?';
}

}  // namespace

void KolveTest::expectPicture(int column, int row, std::span<const std::string_view> text,
                              std::span<const std::string_view> colours, bool restBlank) {
    ASSERT_EQ(text.size(), colours.size()) << "a colour row for every text row";
    for (std::size_t r = 0; r < text.size(); ++r) {
        const int y = row + static_cast<int>(r);
        SCOPED_TRACE("row " + std::to_string(y));
        const std::string expected = cp437FromUtf8(text[r]);
        // Lengths are compared after conversion, when each character is one byte and one cell; a
        // line-drawing character takes three bytes in UTF-8. The check also keeps the two rows
        // comparable cell by cell.
        ASSERT_EQ(expected.size(), colours[r].size()) << "the colour row is as long as the text";
        const int width = static_cast<int>(expected.size());
        EXPECT_EQ(screenText(column, y, width), expected);
        std::string shown;
        for (int i = 0; i < width; ++i) shown.push_back(colourLetter(cell(column + i, y)));
        EXPECT_EQ(shown, colours[r]);
        // The cells left up to the right edge: on 80 columns, a text of 20 from column 11 leaves
        // 81 - 11 - 20 = 50.
        const int rest = ScreenColumns + 1 - column - width;
        if (restBlank && rest > 0) {
            EXPECT_EQ(screenText(column + width, y, rest),
                      std::string(static_cast<std::size_t>(rest), ' '));
        }
    }
}

std::string KolveTest::screenText(int column, int row, int length) const {
    std::string text;
    // Stops at the right edge, so the result can be shorter than `length`, and a comparison with
    // longer text then fails.
    for (int i = 0; i < length && column + i <= screenModel().columns; ++i)
        text.push_back(static_cast<char>(screenModel().at(column + i, row).ch));
    return text;
}

void KolveTest::useScreenWidth(int columns) {
    // The console and the screen model each hold a width; both are set so that they agree.
    console_->width = columns;
    resizeScreen(columns);
}
