// The command line of the kolve program.
#include "shell/arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int StatusCannotWrite = 1;
constexpr int StatusUsage = 2;

// HelpText opens with this same line in its own copy, so a change to the options belongs in both.
constexpr const char* UsageLine = "Usage: kolve [--help | --version]\n";

// The version number also stands in HelpText; the two must change together.
constexpr const char* VersionText = "KOLVE 1.06\n";

constexpr const char* HelpText =
    "Usage: kolve [--help | --version]\n"
    "\n"
    "KOLVE 1.06: a full-screen launcher for Atari 8-bit emulators and serial-link\n"
    "tools. Browse for disk images (.ATR, .XFD, .PRO), mount them in D1: to D8:\n"
    "and start PC XFormer (F1), SIO2PC (F2), A.P.E (F3) or XLiT! (F4) with them.\n"
    "It needs a terminal of at least 80x25; press H in it for its keys.\n"
    "\n"
    "Environment:\n"
    "  KOLVE_DRIVES       the drive map, e.g. C=/home/me/atari;D=/media/cdrom\n"
    "                     (unset: C=/)\n"
    "  KOLVE_DOSBOX       the DOSBox that runs DOS tools (unset: dosbox on PATH)\n"
    "  KOLVE_DOSBOX_CONF  a DOSBox configuration loaded before KOLVE's own\n"
    "  PATH               searched for KOLVE.EXE, which marks the home folder\n"
    "  COMSPEC            the command interpreter; set but empty: none\n"
    "  TERM, ESCDELAY     the terminal type; how long (ms) a lone Esc waits\n"
    "  LANG, LC_*         the terminal's character set\n"
    "  TMPDIR             where a DOSBox launch keeps its private folder\n"
    "\n"
    "Files:\n"
    "  KOLVE.CFG  the configuration, read from the current folder at start\n"
    "  KOLVE.DAT  the image comments, in the home folder\n"
    "  KOLVE.SET  the disk sets, in the home folder\n"
    "The home folder is the one holding KOLVE.EXE, looked for in the current\n"
    "folder and then along PATH; without one it is the current folder.\n"
    "\n"
    "See kolve(1) for the keys, the exit statuses and the runtime errors.\n";

// An argument is shown, never obeyed: control bytes would act on the terminal.
std::string shown(std::string_view argument) {
    std::string text(argument);
    // The cast matters where char is signed: bytes from 80h up would be negative, pass as control
    // bytes, and turn every UTF-8 letter into question marks.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

int answer(const char* text) {
    std::fputs(text, stdout);
    // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
    // that failed earlier, inside fputs.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    // Kept at once, before another library call can change errno.
    int error = errno;
    std::fprintf(stderr, "kolve: cannot write to standard output: %s\n", std::strerror(error));
    return StatusCannotWrite;
}

}  // namespace

std::optional<int> answerArguments(int argc, const char* const* argv) {
    // Also covers an argc of 0, where argv[1] must not be read.
    if (argc <= 1) return std::nullopt;
    std::string_view first = argv[1];
    // An option answers only when it stands alone; "--help --version" falls through to the usage
    // error.
    if (argc == 2 && first == "--help") return answer(HelpText);
    if (argc == 2 && first == "--version") return answer(VersionText);
    // A known option that returned nothing above has company after it.
    bool known = first == "--help" || first == "--version";
    // argv[2] exists here, since a known option with argc 2 has already returned. Both "--help x"
    // and "x --help" therefore report x.
    std::string_view wrong = known ? argv[2] : first;
    // The string from shown() lives until the end of this statement, long enough for its c_str().
    std::fprintf(stderr, "kolve: unexpected argument '%s'\n%s", shown(wrong).c_str(), UsageLine);
    return StatusUsage;
}
