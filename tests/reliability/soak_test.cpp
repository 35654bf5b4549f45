// A bounded run of random keys: the keys of the main screen, the F-keys,
// the entry fields and the dialogues, against a DOS world with stand-in
// tools. After every key the launcher still asks for the next one,
// KOLVE.DAT is its header and whole records and KOLVE.CFG is a file that
// start-up takes as it stands. Afterwards a short run of the real launcher
// on a terminal leaves the terminal as it found it.
//
// KOLVE_SOAK_SEED and KOLVE_SOAK_KEYS choose another run (make fuzz-long).
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "platform/console/console_backend.h"
#include "platform/console/keyboard.h"
#include "platform/console/memory_console.h"
#include "platform/dos/dos.h"
#include "shell/shell.h"
#include "tests/database/database_fixture.h"
#include "tests/launch/stand_in_tool.h"
#include "tests/support/kolve_test.h"
#include "tests/support/tmux_pane.h"

namespace fs = std::filesystem;

namespace {

unsigned long fromEnvironment(const char* name, unsigned long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

// One random key as the keyboard gives it: a byte, or 0 and a scan code.
class KeyMaker {
  public:
    explicit KeyMaker(unsigned long seed) : random_(seed) {}

    std::vector<int> next() {
        const int roll = pick(100);
        if (roll < 20)
            return {0, pickOf({ScanUp, ScanDown, ScanPgUp, ScanPgDn, ScanHome, ScanEnd, ScanLeft,
                               ScanRight})};
        if (roll < 28) return {'\r'};
        if (roll < 38) return {letter("FBOISEJRGMPCZ")};
        if (roll < 44) return {'1' + pick(8)};
        if (roll < 48) return {pickOf({'!', '"', 0x9C, '$', '%', '^', '&', '*', '@', '#'})};
        if (roll < 51) return {0, ScanAlt1 + pick(8)};
        if (roll < 56) return {0, ScanF1 + pick(10)};
        if (roll < 59) return {0x1B};
        if (roll < 62) return {0x08};
        if (roll < 64) return {pickOf({'y', 'Y', 'n'})};
        if (pick(4) == 0 && roll < 65) return {'Q'};
        // Text for the fields: mostly printable, now and then a control
        // byte or one from the upper half of code page 437.
        const int kind = pick(20);
        if (kind == 0) return {pick(32)};
        if (kind == 1) return {128 + pick(128)};
        return {' ' + pick(95)};
    }

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    int pickOf(std::initializer_list<int> choices) {
        return *(choices.begin() + pick(static_cast<int>(choices.size())));
    }
    int letter(std::string_view letters) {
        const char c = letters[static_cast<std::size_t>(pick(static_cast<int>(letters.size())))];
        return pick(2) ? c : c - 'A' + 'a';
    }
    std::mt19937_64 random_;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// KOLVE.DAT: the header line, then records of 152 characters and a CR.
std::string databaseFault(const std::string& bytes) {
    const std::string head = header();
    if (bytes.compare(0, head.size(), head) != 0) return "the header is gone";
    if ((bytes.size() - head.size()) % 153 != 0) return "a record is not whole";
    for (std::size_t at = head.size(); at < bytes.size(); at += 153) {
        const std::string_view line(bytes.data() + at, 152);
        if (bytes[at + 152] != '\r' || line.find_first_of("\r\x1A") != std::string_view::npos)
            return "the record at " + std::to_string(at) + " is torn";
    }
    return {};
}

bool isNumber(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// KOLVE.CFG: the version line, four numbers, four paths, two numbers and
// the browse folder, each line ended by CR LF.
std::string configurationFault(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    if (at != bytes.size() || lines.size() != 12) return "not twelve whole lines";
    if (lines[0] != KolveVersionLine) return "the version line is gone";
    for (int number : {1, 2, 3, 4, 9, 10})
        if (!isNumber(lines[static_cast<std::size_t>(number)]))
            return "line " + std::to_string(number + 1) + " is no number";
    return {};
}

// The keyboard of the run: before each key it looks at the files, so every
// check follows the whole of the previous key's work.
class SoakConsole : public MemoryConsole {
  public:
    SoakConsole(const fs::path& home, unsigned long seed, unsigned long keys)
        : home_(home), maker_(seed), left_(keys) {}

    int readByte(const ScreenModel& screen) override {
        if (this->keys.empty()) {
            check();
            if (left_ == 0) return -1;  // the terminal goes away: ends as Q
            --left_;
            ++given;
            for (int byte : maker_.next()) this->keys.push_back(byte);
        }
        return MemoryConsole::readByte(screen);
    }

    void check() {
        if (std::string fault = databaseFault(slurp(home_ / "KOLVE.DAT")); !fault.empty())
            faults.insert("KOLVE.DAT: " + fault);
        if (std::string fault = configurationFault(slurp(home_ / "KOLVE.CFG")); !fault.empty())
            faults.insert("KOLVE.CFG: " + fault);
    }

    unsigned long given = 0;
    std::set<std::string> faults;
    bool done() const { return left_ == 0; }

  private:
    fs::path home_;
    KeyMaker maker_;
    unsigned long left_;
};

class SoakTest : public KolveTest {
  protected:
    void makeWorld() {
        writeFile(onC("KOLVE.CFG"), defaultConfiguration());
        writeFile(onC("KOLVE.DAT"), header() + record("GAME.ATR", "A GAME"));
        const std::string atr = std::string("\x96\x02\x80\x16\x80\x00", 6) + std::string(1024, 'g');
        for (const char* name : {"GAME.ATR", "DOS.ATR", "Long Name Disk.atr", "DISK.XFD"})
            writeFile(onC("ATARI/IMAGES") / name, atr);
        writeFile(onC("ATARI/IMAGES/README.TXT"), "not an image");
        makeDirectory(onC("ATARI/IMAGES/MORE"));
        writeFile(onC("ATARI/IMAGES/MORE/OTHER.ATR"), atr);
        for (const char* tool : {"ATARI/XF/XFORMER.EXE", "ATARI/SIO2PC/SIO2PC2.COM",
                                 "ATARI/APE/APE107.EXE", "ATARI/XLIT/ATARI.EXE"})
            ASSERT_TRUE(writeStandInTool(onC(tool), root() / "runs.txt", root()));
    }
};

TEST_F(SoakTest, RandomKeysLeaveTheLauncherAliveAndItsFilesWhole) {
    makeWorld();
    ::unsetenv("COMSPEC");
    const unsigned long seed = fromEnvironment("KOLVE_SOAK_SEED", 20261225);
    const unsigned long keys = fromEnvironment("KOLVE_SOAK_KEYS", 20000);
    auto owned = std::make_unique<SoakConsole>(driveC(), seed, keys);
    SoakConsole& console = *owned;
    setConsoleBackend(std::move(owned));

    // Q, ESC at the main screen and the end of the keys end the launcher
    // as a user would; it is started again on the same files, every other
    // time with the configuration put right, as its user would after
    // typing nonsense into it. The one report a user's own configuration
    // may bring about is a tool folder that cannot be entered (at 000E).
    std::set<std::string> reports, configured;
    std::mt19937 restarts(static_cast<std::mt19937::result_type>(seed));
    int runs = 0;
    while (!console.done()) {
        ++runs;
        try {
            runLauncher();
            ADD_FAILURE() << "the launcher returned";
            break;
        } catch (const ProgramEnded& end) {
            std::string report = end.report + runtimeErrorDetail();
            if (end.exitCode != 0)
                (end.report.find(" at 000E:") != std::string::npos ? configured : reports)
                    .insert(report);
        }
        ASSERT_LT(runs, 100000);
        state = LauncherState{};
        ASSERT_EQ(changeDirectory("C:\\"), 0);
        if (restarts() % 2) writeFile(onC("KOLVE.CFG"), defaultConfiguration());
    }
    console.check();
    std::string runsOfTools = slurp(root() / "runs.txt");
    std::size_t started = 0;
    for (std::size_t at = 0; (at = runsOfTools.find("program=", at)) != std::string::npos; ++at)
        ++started;
    std::printf("%lu keys, %d runs of the launcher, %zu tools started, %zu folders not entered\n",
                console.given, runs, started, configured.size());
    EXPECT_EQ(console.given, keys) << "keys the launcher never asked for";
    EXPECT_EQ(console.faults, std::set<std::string>{}) << "seed " << seed;
    EXPECT_EQ(reports, std::set<std::string>{}) << "seed " << seed;
}

// The real launcher on a terminal under a stream of random keys, then Q:
// it ends with status 0 and gives back the terminal's modes, the normal
// screen and the cursor.
TEST(SoakTerminalTest, RandomKeysOnATerminalLeaveItSane) {
    const fs::path kolve = fs::path(KOLVE_BINARY_DIR) / "kolve";
    if (!fs::exists(kolve)) GTEST_SKIP() << "the launcher is not built";
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (fs::temp_directory_path() / "kolve-soak-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path work = pattern;
    auto write = [&](const fs::path& relative, const std::string& bytes) {
        fs::create_directories((work / relative).parent_path());
        std::ofstream(work / relative, std::ios::binary) << bytes;
    };
    write("KOLVE.CFG", defaultConfiguration());
    write("ATARI/IMAGES/GAME.ATR", std::string("\x96\x02", 2) + std::string(92174, '\0'));
    write("run",
          "#!/bin/sh\n'" + kolve.string() + "'\necho $? > status\nstty -a > modes\nsleep 5\n");
    fs::permissions(work / "run", fs::perms::owner_all);
    {
        Pane pane(work, (work / "run").string());
        ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
        // Keys that keep to the main screen and the search, with no tool to
        // start and no key that ends the launcher: moves, toggles, and
        // searches for random letters, each answered and left with ESC.
        std::mt19937 random(1225);
        const std::vector<std::string> moves = {"Up",   "Down", "PageUp", "PageDown",
                                                "Home", "End",  "Left",   "Right"};
        auto letters = [&](int most) {
            std::string text;
            for (int n = 1 + static_cast<int>(random() % most); n > 0; --n)
                text.push_back(static_cast<char>('a' + random() % 26));
            return text;
        };
        for (int i = 0; i < 300; ++i) {
            const int roll = static_cast<int>(random() % 10);
            if (roll < 6) {
                pane.keys(moves[random() % moves.size()]);
            } else if (roll < 9) {
                pane.literal(std::string(1, "BOISEJRG"[random() % 8]));
            } else {
                pane.literal("f" + letters(6));
                pane.keys("Enter");
                pane.keys("Escape");
                // A key that follows ESC at once would be read as part of
                // a sequence, as from any terminal: back at the main
                // screen first.
                ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
            }
        }
        ASSERT_TRUE(pane.waitFor("Files:")) << pane.screen();
        pane.literal("q");
        for (int i = 0; i < 50 && slurp(work / "modes").empty(); ++i) usleep(100000);
        EXPECT_EQ(slurp(work / "status"), "0\n") << pane.screen();
        expectTerminalGivenBack(pane, slurp(work / "modes"));
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
}

}  // namespace
