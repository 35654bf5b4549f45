// Any host names in a folder and any DOS path: every entry gets a proper,
// unique 8.3 name, its own unless another name collides with it, and a
// resolved path never leaves its drive's folder.
// The names are given to the naming itself, over memory; the paths are
// resolved in a folder of awkward names made once.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dospath/dos_path.h"
#include "tests/fuzz/harness.h"

namespace {

// Enough for every way names collide, few enough to keep each input quick.
constexpr std::size_t MostNames = 16;

// Names that need aliases, case variants, a link out of the drive and
// one back into it; made on the first input.
void makeNamedFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "Long Folder Name" / "deeper");
    for (const char* name : {"game.atr", "GAME.ATR", "Game.Atr", "a b c.atr", "très.atr", "..x",
                             ".hidden", "many.dots.in.name", "LONGNAME~1.ATR"})
        writeHostFile(folder / name, "x");
    std::error_code ignored;
    std::filesystem::create_directory_symlink("/", folder / "out", ignored);
    std::filesystem::create_directory_symlink("..", folder / "up", ignored);
}

// Sorted vectors rather than sets and maps: a handful of allocations an
// input, not one per name.
void checkNames(const std::vector<dospath::DosName>& names) {
    std::vector<std::string> alone;  // each name's DOS name in a folder of its own
    alone.reserve(names.size());
    for (const dospath::DosName& name : names) alone.push_back(dospath::dosNameAlone(name.host));
    std::vector<std::string_view> wanted(alone.begin(), alone.end());
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::string_view> given;
    given.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const dospath::DosName& name = names[i];
        if (!dospath::isValidDosName(name.dos)) std::abort();
        for (char c : name.dos)
            if (c >= 'a' && c <= 'z') std::abort();
        given.push_back(name.dos);
        // A name differs from the one it has alone only when another name
        // of the folder wants that one too.
        const auto [first, last] = std::equal_range(wanted.begin(), wanted.end(), alone[i]);
        if (name.dos != alone[i] && last - first < 2) std::abort();
    }
    std::sort(given.begin(), given.end());
    if (std::adjacent_find(given.begin(), given.end()) != given.end()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The world's root exists only once the world is made, so the folder's
    // path is taken after that, never as a path relative to where we run.
    static bool made = false;
    if (!made) {
        resetFuzzWorld();
        makeNamedFolder(fuzzDriveC() / "NAMES");
        made = true;
    }

    // Lines: host names; the last line is a DOS path to resolve. A folder
    // holds each name once, and never "/" or NUL, "." or "..".
    std::string_view text = asText(data, size);
    std::string_view dosPath;
    std::vector<std::string_view> hosts;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (text.empty()) {
            dosPath = line;
            break;
        }
        if (line.empty() || line.size() > 255 || line == "." || line == ".." ||
            line.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
            hosts.size() == MostNames || std::find(hosts.begin(), hosts.end(), line) != hosts.end())
            continue;
        hosts.push_back(line);
    }
    std::sort(hosts.begin(), hosts.end());
    std::vector<dospath::DosName> names =
        dospath::dosNamesFor(std::vector<std::string>(hosts.begin(), hosts.end()));
    if (names.size() != hosts.size()) std::abort();
    checkNames(names);
    // The same names in another order give the same aliases.
    std::vector<std::string> reversed(hosts.rbegin(), hosts.rend());
    std::vector<dospath::DosName> again = dospath::dosNamesFor(reversed);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].dos != again[i].dos || names[i].host != again[i].host) std::abort();

    static const dospath::DriveMap map = [] {
        dospath::DriveMap made;
        std::string error;
        if (!dospath::parseDriveMap("C=" + fuzzDriveC().string(), made, error)) std::abort();
        return made;
    }();
    std::string host = dospath::dosToHost(map, "C:\\NAMES\\" + std::string(dosPath));
    std::string root = fuzzDriveC().string();
    if (!host.empty() && host.compare(0, root.size(), root) != 0) std::abort();
    if (host.find("/../") != std::string::npos) std::abort();
    return 0;
}
