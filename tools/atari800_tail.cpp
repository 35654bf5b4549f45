#include "tools/atari800_tail.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "tools/atari800_disks.h"

namespace atari800 {

namespace {

// DOS switches and names are read in any case.
std::string upper(std::string_view word) {
    std::string text(word);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool readNumber(std::string_view text, int& value) {
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string driveName(std::size_t slot) {
    return "D" + std::to_string(slot + 1) + ":";
}

// The drives up to the last that holds an image: atari800 is told of these.
std::size_t drivesNamed(const Launch& launch) {
    std::size_t count = launch.images.size();
    while (count > 0 && launch.images[count - 1].empty()) --count;
    return count;
}

// The host file of an image named in the tail, or a refusal saying why the
// drive cannot have it.
std::string hostImageOf(const std::string& piece, std::size_t slot, const TailContext& context,
                        Launch& launch) {
    const std::string dos = dospath::fullDosPath(context.drives, piece, context.workingDirectory);
    const std::string host = dos.empty() ? std::string() : dospath::dosToHost(context.drives, dos);
    if (host.empty()) {
        launch.refusals.push_back(driveName(slot) + " " + piece + ": " +
                                  (dos.empty()
                                       ? "the working directory lies on no drive of KOLVE_DRIVES"
                                       : "its drive is not in KOLVE_DRIVES"));
        return {};
    }
    // atari800 keeps a drive's file name in a buffer of the C library's
    // largest path and mounts nothing longer.
    const std::string why =
        host.size() >= FILENAME_MAX ? "a host path too long for atari800" : whyNoDisk(host);
    if (!why.empty()) {
        launch.refusals.push_back(driveName(slot) + " " + dos + " (host " + host + "): " + why);
        return {};
    }
    return host;
}

// PC XFormer's modem port is the Atari's R: device on that COM port; the
// host device behind COMn is the user's to name.
void readModemPort(const std::string& word, const TailContext& context, Launch& launch) {
    int port = 0;
    if (!readNumber(std::string_view(word).substr(2), port)) {
        launch.refusals.push_back("PC XFormer's modem port " + word + " is no number");
        return;
    }
    const auto device = context.comPorts.find(port);
    if (port < 1 || device == context.comPorts.end() || device->second.empty()) {
        launch.notes.push_back(word + ": no host serial device is named for COM" +
                               std::to_string(port) + " (KOLVE_COM" + std::to_string(port) +
                               "), so atari800's R: device is left as its configuration has it");
        return;
    }
    struct stat about {};
    if (stat(device->second.c_str(), &about) != 0 || !S_ISCHR(about.st_mode)) {
        launch.refusals.push_back("KOLVE_COM" + std::to_string(port) + "=" + device->second +
                                  ": not a serial device, which is all atari800's R: device takes");
        return;
    }
    // Ahead of every other option: atari800 takes the device name only when
    // more arguments follow it.
    launch.options.insert(launch.options.begin(), {"-rdevice", device->second});
}

Launch readXformerTail(const std::vector<std::string>& words, const TailContext& context) {
    Launch launch;
    launch.tool = ToolTail::XFormer;
    bool basic = true, machine800 = false, sound = false, joystick = false;
    std::size_t at = 1;  // after -A, PC XFormer's own switch, which atari800 needs no word for
    for (; at < words.size() && words[at].starts_with('-'); ++at) {
        const std::string word = upper(words[at]);
        if (word == "-N")
            basic = false;
        else if (word == "-8")
            machine800 = true;
        else if (word == "-S")
            sound = true;
        else if (word == "-J")
            joystick = true;
        else if (word.starts_with("-C"))
            readModemPort(word, context, launch);
        else if (word == "-X" || word.starts_with("-X:"))
            launch.notes.push_back(words[at] +
                                   ": atari800 has no SIO cable to a real drive; it goes on "
                                   "without one");
        else
            launch.refusals.push_back(
                "PC XFormer's tail has an option kolve-atari800 does not "
                "know: " +
                words[at]);
    }
    launch.options.push_back(machine800 ? "-atari" : "-xe");
    launch.options.push_back(basic ? "-basic" : "-nobasic");
    launch.options.push_back(sound ? "-sound" : "-nosound");
    if (!joystick) launch.options.push_back("-nojoystick");

    const std::size_t pieces = words.size() - at;
    if (pieces > launch.images.size()) {
        launch.refusals.push_back("PC XFormer's tail names " + std::to_string(pieces) +
                                  " drives; atari800 has eight");
        return launch;
    }
    for (std::size_t slot = 0; slot < pieces; ++slot) {
        const std::string& piece = words[at + slot];
        const std::string word = upper(piece);
        if (word == "!!") continue;
        if (word.size() == 3 && word[0] == 'D' &&
            std::isdigit(static_cast<unsigned char>(word[1])) && word[2] == ':') {
            launch.refusals.push_back(driveName(slot) +
                                      " is the real drive on the XFormer cable, which atari800 "
                                      "cannot reach");
            continue;
        }
        launch.images[slot] = hostImageOf(piece, slot, context, launch);
    }
    return launch;
}

constexpr std::size_t XlitCopies = 4;

bool isXlitCopy(const std::string& word, std::size_t slot) {
    return upper(word) == "KOLVE" + std::to_string(slot + 1) + ".ATR";
}

Launch readXlitTail(const std::vector<std::string>& words, const TailContext& context) {
    Launch launch;
    launch.tool = ToolTail::Xlit;
    bool basic = true, sioPatch = true, sound = true;
    std::string machine = "-xe";
    for (std::size_t at = XlitCopies; at < words.size(); ++at) {
        const std::string word = upper(words[at]);
        if (word == "-NOBASIC")
            basic = false;
        else if (word == "-NOXE")
            machine = machine == "-atari" ? machine : "-xl";
        else if (word == "-OLDMODE")
            machine = "-atari";
        else if (word == "-NOPATCH")
            sioPatch = false;
        else if (word == "-NOSOUND")
            sound = false;
        else if (word == "-MODEX")
            launch.notes.push_back(words[at] +
                                   ": atari800 draws in a window of its own and has no mode X; "
                                   "it goes on with its own display");
        else if (word == "-JOYSWAP")
            launch.notes.push_back(words[at] +
                                   ": atari800 has no option to put the joystick on port 2; its "
                                   "controller configuration (Alt+J) sets the ports");
        else if (word == "-GERMAN")
            launch.notes.push_back(words[at] +
                                   ": atari800 has no German keyboard or texts; it goes "
                                   "on without them");
        else
            launch.refusals.push_back("XLiT!'s tail has an option kolve-atari800 does not know: " +
                                      words[at]);
    }
    launch.options.push_back(machine);
    launch.options.push_back(basic ? "-basic" : "-nobasic");
    launch.options.push_back(sound ? "-sound" : "-nosound");
    if (!sioPatch) launch.options.push_back("-nopatch");

    // KOLVE copies only the drives that hold an image; a missing copy is an
    // empty drive.
    for (std::size_t slot = 0; slot < XlitCopies; ++slot) {
        const std::string dos =
            dospath::fullDosPath(context.drives, words[slot], context.workingDirectory);
        const std::string host =
            dos.empty() ? std::string() : dospath::dosToHost(context.drives, dos);
        struct stat about {};
        if (!host.empty() && lstat(host.c_str(), &about) != 0 && errno == ENOENT) continue;
        launch.images[slot] = hostImageOf(words[slot], slot, context, launch);
    }
    return launch;
}

}  // namespace

Launch readCommandTail(const std::vector<std::string>& words, const TailContext& context) {
    Launch launch;
    if (!words.empty() && upper(words[0]) == "-A") {
        launch = readXformerTail(words, context);
    } else if (words.size() >= XlitCopies && isXlitCopy(words[0], 0) && isXlitCopy(words[1], 1) &&
               isXlitCopy(words[2], 2) && isXlitCopy(words[3], 3)) {
        launch = readXlitTail(words, context);
    } else {
        launch.refusals.push_back(
            words.empty() ? "no command tail: KOLVE starts kolve-atari800 at PC XFormer's or "
                            "XLiT!'s tool path"
                          : "this is neither PC XFormer's tail nor XLiT!'s (it begins with " +
                                words[0] + ")");
        return launch;
    }
    // KOLVE's options hold for this run: never saved over the user's own.
    launch.options.push_back("-no-autosave-config");
    for (std::size_t slot = 0; slot < drivesNamed(launch); ++slot) {
        if (launch.images[slot].empty())
            launch.notes.push_back(
                driveName(slot) +
                " is empty: atari800 fills its drives in turn, so it gets a disk "
                "with nothing on it and the drives after it keep their places");
    }
    return launch;
}

std::vector<std::string> emulatorArguments(const Launch& launch, const std::string& noDiskPath) {
    std::vector<std::string> arguments = launch.options;
    for (std::size_t slot = 0; slot < drivesNamed(launch); ++slot)
        arguments.push_back(launch.images[slot].empty() ? noDiskPath : launch.images[slot]);
    return arguments;
}

bool needsNoDisk(const Launch& launch) {
    for (std::size_t slot = 0; slot < drivesNamed(launch); ++slot)
        if (launch.images[slot].empty()) return true;
    return false;
}

// A read of an empty drive fails, and an Atari that fails to read D1:
// tries again for ever instead of going on to BASIC as it does when no
// drive answers. So the stand-in has one sector that the machine boots and
// that does nothing: it keeps its 128 bytes from being written over (MEMLO
// above them, set again at every reset) and hands back to the OS, which goes
// on as it does without a disk.
std::string noDiskImage() {
    std::string image(16 + 128, '\0');
    image[0] = '\x96';  // the ATR signature
    image[1] = '\x02';
    image[2] = '\x08';   // 8 paragraphs of 16 bytes: the one sector
    image[4] = '\x80';   // of 128 bytes
    image[15] = '\x01';  // write-protected: nothing may format it
    const unsigned char boot[] = {
        0x00, 0x01,                                // no flags, one sector to load
        0x00, 0x07,                                // at $0700
        0x08, 0x07,                                // the reset routine at $0708
        0x18, 0x60,                                // $0706, run once loaded: CLC, RTS (booted)
        0xA9, 0x80, 0x8D, 0xE7,                    // $0708: MEMLO := $0780
        0x02, 0xA9, 0x07, 0x8D, 0xE8, 0x02, 0x60,  // RTS
    };
    for (std::size_t i = 0; i < sizeof boot; ++i) image[16 + i] = static_cast<char>(boot[i]);
    return image;
}

std::vector<std::string> splitTail(const std::string& tail) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while ((start = tail.find_first_not_of(' ', start)) != std::string::npos) {
        const std::size_t end = std::min(tail.find(' ', start), tail.size());
        words.push_back(tail.substr(start, end - start));
        start = end;
    }
    return words;
}

}  // namespace atari800
