// A formatted blank disk booted in a real Atari (atari800 with its own OS):
// the machine says the disk is no system disk and goes back to its boot
// error, trying again, where a boot sector of zeros ran it into an illegal
// instruction. The emulator stops where the OS runs the boot record's code
// (the load address the boot sector names, plus 6), runs on to its second
// try, and writes its memory out: the screen is read from there.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "disk/blank_image.h"
#include "tests/support/atari800.h"
#include "tests/support/kolve_test.h"

namespace {

namespace fs = std::filesystem;

constexpr int ScreenColumns = 40, ScreenRows = 24;
constexpr std::uint16_t ScreenAddress = 0x58;  // SAVMSC: where the OS keeps the screen
// Far longer than a boot takes (a second or two); a machine stopped at an
// illegal instruction never gets there.
constexpr auto Patience = std::chrono::seconds(30);

struct Boot {
    bool reachedTwice = false;  // the emulator ran its commands and quit
    std::string log;
    std::vector<std::string> screen;
};

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The screen's characters, from the codes the display reads.
std::vector<std::string> screenOf(const std::string& memory) {
    std::vector<std::string> rows;
    if (memory.size() != 0x10000) return rows;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(memory[at]); };
    const std::size_t screen = byte(ScreenAddress) | (byte(ScreenAddress + 1) << 8);
    for (int row = 0; row < ScreenRows; ++row) {
        std::string text;
        for (int column = 0; column < ScreenColumns; ++column) {
            const std::uint8_t code = byte((screen + row * ScreenColumns + column) & 0xFFFF) & 0x7F;
            text += code < 0x40    ? static_cast<char>(code + 0x20)
                    : code >= 0x60 ? static_cast<char>(code)
                                   : '?';
        }
        rows.push_back(text);
    }
    return rows;
}

class BootRecordTest : public KolveTest {
  protected:
    // Boots `image` on `machine` (its options), the way a user would.
    Boot boot(const std::string& image, const std::vector<std::string>& machine) {
        std::string why;
        binary_ = atari800Binary(&why);
        if (binary_.empty()) return {false, why, {}};
        const fs::path disk = root() / "BLANK.ATR";
        writeFile(disk, image);
        const fs::path memory = root() / "memory.bin";
        const unsigned load = static_cast<std::uint8_t>(image[16 + 2]) |
                              (static_cast<std::uint8_t>(image[16 + 3]) << 8);
        char start[8];
        std::snprintf(start, sizeof start, "%04X", (load + 6) & 0xFFFF);
        writeFile(root() / "commands", "CONT\nWRITE 0000 FFFF " + memory.string() + "\nQUIT\n");
        std::vector<std::string> args = {binary_.string(), "-config",
                                         (root() / "atari800.cfg").string()};
        args.insert(args.end(), machine.begin(), machine.end());
        args.insert(args.end(), {"-bpc", start, disk.string()});
        Boot result;
        result.reachedTwice = run(args, root() / "commands", root() / "log");
        result.log = readWhole(root() / "log");
        result.screen = screenOf(readWhole(memory));
        return result;
    }

    fs::path binary_;

  private:
    // True when the emulator quit by itself within the patience given.
    bool run(const std::vector<std::string>& args, const fs::path& input, const fs::path& log) {
        const std::vector<std::string> env = atari800Environment(root() / "home");
        fs::create_directories(root() / "home");
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int in = open(input.c_str(), O_RDONLY);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0 || chdir(root().c_str()) != 0) _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

bool shows(const std::vector<std::string>& screen, const std::string& text) {
    for (const std::string& row : screen)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(BootRecordTest, AFormattedBlankDiskSaysItIsNoSystemDiskAndTheOsTriesAgain) {
    struct Case {
        const char* name;
        DiskKind kind;
        std::vector<std::string> machine;
    };
    const std::vector<std::string> xl = {"-xl", "-xl-rev", "altirra", "-basic-rev", "altirra"};
    const Case cases[] = {
        {"single density on an XL", DiskKind::Single, xl},
        {"enhanced density on an XL", DiskKind::Enhanced, xl},
        {"double density on an XL", DiskKind::Double, xl},
        {"double-sided double density on an XL", DiskKind::DoubleSided, xl},
        {"single density on an 800", DiskKind::Single, {"-atari", "-800-rev", "altirra"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Boot result = boot(blankDiskImage(c.kind, true), c.machine);
        if (binary_.empty()) GTEST_SKIP() << "atari800 cannot be run: " << result.log;
        ASSERT_TRUE(result.reachedTwice)
            << "the machine never came back to boot the disk again (an illegal instruction "
               "stops it):\n"
            << result.log;
        ASSERT_EQ(result.screen.size(), static_cast<std::size_t>(ScreenRows)) << result.log;
        std::string screen;
        for (const std::string& row : result.screen) screen += row + "\n";
        EXPECT_TRUE(shows(result.screen, "KOLVE BLANK DISK: NOT A SYSTEM DISK")) << screen;
        EXPECT_TRUE(shows(result.screen, "BOOT ERROR")) << screen;
        EXPECT_EQ(result.log.find("CIM"), std::string::npos) << result.log;
    }
}

}  // namespace
