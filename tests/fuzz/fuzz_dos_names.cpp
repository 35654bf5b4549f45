// Any host names in a folder and any DOS path: every entry gets a proper,
// unique 8.3 name, its own unless another name collides with it, and a
// resolved path never leaves its drive's folder.
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dospath/dos_path.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetFuzzWorld();
    std::filesystem::path folder = fuzzDriveC() / "names";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    dospath::forgetListings();

    // Lines: host names to create; the last line is a DOS path to resolve.
    std::string_view text = asText(data, size);
    std::string_view dosPath;
    int created = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (text.empty()) {
            dosPath = line;
            break;
        }
        if (line.empty() || line.size() > 200 || line == "." || line == ".." ||
            line.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
            created >= 40)
            continue;
        writeHostFile(folder / std::string(line), "x");
        ++created;
    }

    std::set<std::string> seen;
    const std::vector<dospath::DosName> names = dospath::dosNamesOf(folder.string());
    std::map<std::string, int> sharing;  // a name's own DOS name -> how many have it
    for (const dospath::DosName& name : names) ++sharing[dospath::dosNameAlone(name.host)];
    for (const dospath::DosName& name : names) {
        if (!dospath::isValidDosName(name.dos)) std::abort();
        for (char c : name.dos)
            if (c >= 'a' && c <= 'z') std::abort();
        if (!seen.insert(name.dos).second) std::abort();
        // A name differs from the one it has alone only when another name
        // of the folder wants that one too.
        if (name.dos != dospath::dosNameAlone(name.host) &&
            sharing[dospath::dosNameAlone(name.host)] < 2)
            std::abort();
    }

    dospath::DriveMap map;
    std::string error;
    if (!dospath::parseDriveMap("C=" + fuzzDriveC().string(), map, error)) std::abort();
    std::string host = dospath::dosToHost(map, "C:\\NAMES\\" + std::string(dosPath));
    std::string root = fuzzDriveC().string();
    if (!host.empty() && host.compare(0, root.size(), root) != 0) std::abort();
    if (host.find("/../") != std::string::npos) std::abort();
    return 0;
}
