/*
 * Builds the text report of what a tool was started with: program, working directory, drive map,
 * command tail, arguments and the drives the tail names. toolReport parses the drive map once and
 * passes it down; reportDrives then turns each word into a DriveToken, works out its drive number
 * and looks at the host file behind it. Text taken from the run is escaped before it is written,
 * by one rule for DOS texts and another for host paths. An unusable map does not stop the report,
 * which then shows host paths in place of DOS ones.
 */
#include "tools/tool_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "demo/demo_world.h"
#include "demo/disk_images.h"
#include "platform/dospath/dos_path.h"

namespace demo {

namespace {

constexpr const char* DefaultDriveMap = "C=/";
constexpr int NoDrive = 0;

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes from 80h up would be where char is signed.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// DOS texts may hold code page 437 bytes; the terminal gets only printable
// ASCII from them, anything else as \xNN.
std::string shownDos(std::string_view text) {
    std::string out;
    // Read as unsigned char so that byte 81h prints as \x81; a negative char would be widened to
    // \xFFFFFF81 and cut off by the buffer. Backslashes pass unescaped, since DOS paths are full
    // of them.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

// Host paths may be UTF-8; only control characters are escaped.
std::string shownHost(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

bool isImageName(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string ending = upper(name.substr(name.size() - 4));
    return ending == ".ATR" || ending == ".XFD" || ending == ".PRO";
}

// One drive as a tail names it.
struct DriveToken {
    // None marks a word that names no drive, such as a switch; reportDrives skips it.
    enum Kind { None, Image, Empty, Physical } kind = None;
    int drive = NoDrive;  // NoDrive: the next drive in the order of the tail
    std::string dosPath;
};

bool isDigit1to8(char c) {
    return c >= '1' && c <= '8';
}

// The forms the four tools get: a bare path or "!!" or "Dn:" (PC XFormer),
// "-lnPATH/P" (SIO2PC), "/InPATH" (A.P.E), "kolven.atr" (XLiT!).
DriveToken readToken(std::string_view token) {
    // The prefixed forms are tested before the bare path, which takes whatever is left. Matching
    // is done on the upper-case copy, but the path is cut from the token itself and keeps its
    // case. For example "-l2C:\A.ATR/P" gives drive 2 and the path "C:\A.ATR".
    DriveToken result;
    const std::string up = upper(token);
    if (token == "!!") {
        result.kind = DriveToken::Empty;
    } else if (up.size() == 3 && up[0] == 'D' && isDigit1to8(up[1]) && up[2] == ':') {
        result.kind = DriveToken::Physical;
        result.drive = up[1] - '0';
    } else if (up.size() > 3 && up.starts_with("-L") && isDigit1to8(up[2])) {
        result.drive = up[2] - '0';
        std::string_view path = token.substr(3);
        // The /P has to go before the ending is checked below, or "A.ATR/P" would not count as an
        // image.
        if (upper(path).ends_with("/P")) path.remove_suffix(2);
        result.dosPath = path;
    } else if (up.size() > 3 && up.starts_with("/I") && isDigit1to8(up[2])) {
        result.drive = up[2] - '0';
        result.dosPath = token.substr(3);
    } else if (up.size() == 10 && up.starts_with("KOLVE") && isDigit1to8(up[5]) &&
               up.ends_with(".ATR")) {
        result.drive = up[5] - '0';
        result.dosPath = token;
    } else {
        result.dosPath = token;
    }
    // The ending decides for every form that carries a path. A switch such as "-N" arrives here as
    // a bare path, has no image ending and stays None.
    if (result.kind == DriveToken::None && isImageName(result.dosPath))
        result.kind = DriveToken::Image;
    return result;
}

// Split at blanks only, runs of them counting as one, as KOLVE splits the
// tail into the arguments.
std::vector<std::string> splitTail(std::string_view tail) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while ((start = tail.find_first_not_of(' ', start)) != std::string_view::npos) {
        // After the last word find returns npos, the largest value, so min picks the end of the
        // tail.
        const std::size_t end = std::min(tail.find(' ', start), tail.size());
        words.emplace_back(tail.substr(start, end - start));
        start = end;
    }
    return words;
}

// A name without a drive is relative to the working directory, as the
// XLiT! copies are.
std::string hostFileOf(const dospath::DriveMap& map, const std::string& workingDirectory,
                       const std::string& dosPath) {
    const std::string dos = dospath::fullDosPath(map, dosPath, workingDirectory);
    // No DOS path could be formed, so the name is joined to the host directory as it stands. An
    // empty result can thus come only from dosToHost, and reportDrives reads it as an unmapped
    // drive.
    if (dos.empty()) return workingDirectory + "/" + dosPath;
    return dospath::dosToHost(map, dos);
}

std::string describeAtr(const std::string& path, long fileSize) {
    std::ifstream in(path, std::ios::binary);
    std::uint8_t header[AtrHeaderSize] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // gcount passes on how many bytes were really read, so a file shorter than a header is not
    // taken for a full one; the rest of the array stays zero.
    const AtrHeader atr = readAtrHeader(header, static_cast<std::size_t>(in.gcount()));
    if (!atr.valid) return "no ATR signature (96h 02h) at its start";
    std::ostringstream out;
    out << "ATR header: " << atr.sectorCount << " sectors of " << atr.sectorSize << " bytes, "
        << atr.density;
    // The header's own count of data bytes is held against what the file has after the header,
    // which shows up a truncated or overlong image.
    const long data = fileSize - static_cast<long>(AtrHeaderSize);
    if (atr.dataBytes != data)
        out << ", " << atr.dataBytes << " data bytes but the file holds " << data;
    return out.str();
}

std::string describeFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "does not exist";
    if (S_ISDIR(info.st_mode)) return "is a directory, not an image";
    const long size = static_cast<long>(info.st_size);
    std::ostringstream out;
    out << "exists, " << size << " bytes";
    // The start is clamped to 0 for paths under four characters; the unsigned subtraction would
    // wrap round and substr would throw.
    const std::string ending = upper(path.substr(path.size() >= 4 ? path.size() - 4 : 0));
    if (ending == ".ATR") out << "; " << describeAtr(path, size);
    // No header is read for this ending, so the sector count comes from the size alone: 92170
    // bytes are 720 sectors and 10 bytes over.
    if (ending == ".XFD") {
        out << "; raw, " << size / 128 << " sectors of 128 bytes";
        if (size % 128 != 0) out << " and " << size % 128 << " bytes over";
    }
    return out.str();
}

// A label and its value on one line when they fit the screen, else the
// value indented on the next.
void writeFitted(std::ostringstream& out, const std::string& label, const std::string& value) {
    constexpr std::size_t Width = 79;
    // The 1 is the blank between the two. Lengths are in bytes, so a UTF-8 path may move to the
    // next line sooner than its width on screen requires.
    if (label.size() + 1 + value.size() <= Width)
        out << label << " " << value << "\n";
    else
        out << label << "\n  " << value << "\n";
}

// Words in quotes, wrapped at the screen's width.
void writeWords(std::ostringstream& out, std::string line, const std::vector<std::string>& words) {
    constexpr std::size_t Width = 78;
    for (const std::string& word : words) {
        const std::string quoted = "\"" + shownDos(word) + "\"";
        // The second test keeps a fresh line, which holds a single blank, from being written out
        // empty; a word wider than the screen therefore gets a line to itself and is not split.
        if (line.size() + 1 + quoted.size() > Width && line.size() > 2) {
            out << line << "\n";
            line = " ";
        }
        line += " " + quoted;
    }
    out << line << "\n";
}

// Writes a run of empty drives as one line; first is 0 when no run is open.
void writeEmpty(std::ostringstream& out, int first, int last) {
    if (first == 0) return;
    if (first == last)
        out << "  D" << first << ": empty\n";
    else
        out << "  D" << first << ": to D" << last << ": empty\n";
}

void reportDrives(std::ostringstream& out, const ToolRun& run, const dospath::DriveMap& map,
                  bool mapUsable, const std::vector<std::string>& words) {
    out << "Drives in the tail:\n";
    int next = 1;
    int emptyFrom = 0;
    int emptyTo = 0;
    bool any = false;
    for (const std::string& word : words) {
        const DriveToken token = readToken(word);
        if (token.kind == DriveToken::None) continue;
        const int drive = token.drive != NoDrive ? token.drive : next;
        // A numbered drive also moves the count: after one for D3, a bare path goes to D4.
        next = drive + 1;
        any = true;
        if (token.kind == DriveToken::Empty) {
            // Empty drives are gathered, not written at once: "A.ATR !! !! B.ATR" gives D1, then
            // "D2: to D3: empty", then D4. The run is written before the next occupied drive,
            // which keeps the order.
            if (emptyFrom == 0) emptyFrom = drive;
            emptyTo = drive;
            continue;
        }
        writeEmpty(out, emptyFrom, emptyTo);
        emptyFrom = 0;
        out << "  D" << drive << ": ";
        if (token.kind == DriveToken::Physical) {
            out << "the physical drive on the SIO cable\n";
            continue;
        }
        out << shownDos(token.dosPath) << "\n";
        const std::string host =
            mapUsable ? hostFileOf(map, run.workingDirectory, token.dosPath) : "";
        if (host.empty()) {
            out << "      no host file: its drive is not mapped\n";
            continue;
        }
        out << "      host file " << shownHost(host) << "\n";
        out << "      " << describeFile(host) << "\n";
    }
    // Writes a run that reaches the end of the tail, which no later drive has closed.
    writeEmpty(out, emptyFrom, emptyTo);
    if (!any) out << "  (none)\n";
}

}  // namespace

std::string toolReport(const ToolRun& run) {
    dospath::DriveMap map;
    std::string mapError;
    const std::string mapText = run.driveMapGiven ? run.driveMap : DefaultDriveMap;
    const bool mapUsable = dospath::parseDriveMap(mapText, map, mapError);
    // Empty both for an unusable map and for a path on no mapped drive, so callers need one test
    // before they fall back to the host path.
    const auto dosOf = [&](const std::string& host) {
        return mapUsable ? dospath::hostToDos(map, host) : std::string();
    };

    std::ostringstream out;
    out << StandInBanner << "\n";
    const std::string_view program = run.programPath;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string fileName(program.substr(program.rfind('/') + 1));
    const std::string tool = toolNameFor(fileName);
    const std::string dosProgram = dosOf(run.programPath);
    out << "Standing in for " << (tool.empty() ? "no known tool" : tool) << ", started as "
        << (dosProgram.empty() ? shownHost(run.programPath) : shownDos(dosProgram)) << "\n";

    const std::string dosDirectory = dosOf(run.workingDirectory);
    writeFitted(out,
                "Working directory: " +
                    (dosDirectory.empty() ? "on no mapped drive" : shownDos(dosDirectory)),
                "(host " + shownHost(run.workingDirectory) + ")");
    out << "Drive map (KOLVE_DRIVES): " << shownHost(mapText)
        << (run.driveMapGiven ? "" : " (not set: the default)") << "\n";
    if (!mapUsable) out << "  unusable: " << shownHost(mapError) << "\n";

    // The count is of the bytes received, before escaping: a byte shown as \x81 counts as one.
    if (run.tailGiven)
        writeFitted(out, "Command tail (" + std::to_string(run.tail.size()) + " characters):",
                    "\"" + shownDos(run.tail) + "\"");
    else
        out << "Command tail: KOLVE_COMMAND_TAIL is not set (not started by KOLVE?)\n";
    writeWords(out, "Arguments (" + std::to_string(run.arguments.size()) + "):", run.arguments);

    // A tail that was given wins over the arguments even when it is empty; the list of drives is
    // then "(none)".
    reportDrives(out, run, map, mapUsable, run.tailGiven ? splitTail(run.tail) : run.arguments);
    return out.str();
}

}  // namespace demo
