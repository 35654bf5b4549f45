/*
 * Runs each test against a reset launcher state, an in-memory console and a temporary host folder
 * that stands for drive C:. SetUp installs the console and the program-end handler through global
 * functions, and TearDown takes the console out again and deletes the folder. In between, the
 * helpers place files in the folder and read files or screen cells back for checking.
 */
#include "tests/support/kolve_test.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/launcher_state.h"
#include "platform/dos.h"

namespace {

[[noreturn]] void throwProgramEnded(int exitCode, const std::string& report) {
    // Throwing carries the exit code and report up to the test and unwinds the launcher code on
    // the way, so the test process itself goes on.
    throw ProgramEnded{exitCode, report};
}

}  // namespace

void KolveTest::SetUp() {
    state = LauncherState{};
    initConsole();
    auto console = std::make_unique<MemoryConsole>();
    // The plain pointer must be taken before the move below, which leaves the unique_ptr empty; it
    // is good only while the backend stays installed.
    console_ = console.get();
    setConsoleBackend(std::move(console));
    setEndOfInputHandler(nullptr);
    setProgramEndHandler(throwProgramEnded);

    std::string pattern = (std::filesystem::temp_directory_path() / "kolve-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in the string, so pattern is the real folder only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(driveC());
    mapDrives();
}

void KolveTest::TearDown() {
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

std::string KolveTest::screenText(int column, int row, int length) const {
    std::string text;
    // Columns count from 1, and the text is cut at the right edge: on 80 columns, five cells from
    // column 78 give three characters.
    for (int i = 0; i < length && column + i <= ScreenColumns; ++i)
        text.push_back(static_cast<char>(screenModel().at(column + i, row).ch));
    return text;
}
