// The DOS variables from the host environment, and the file search along a
// directory list.
#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dospath/upper_case.h"

namespace {

constexpr const char* DefaultComspec = "C:\\COMMAND.COM";

// A host PATH becomes the list of the DOS directories of its entries on
// mapped drives; a value without any '/' already is a DOS list.
std::string dosPathList(const std::string& value) {
    if (value.find('/') == std::string::npos) return value;
    std::string list;
    dospath::RealRoots realRoots;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(':', start);
        if (end == std::string::npos) end = value.size();
        std::string entry = value.substr(start, end - start);
        start = end + 1;
        std::string dos = entry.empty() || entry[0] != '/'
                              ? std::string()
                              : dospath::hostToDos(dosworld::driveMap(), entry, &realRoots);
        if (dos.empty()) continue;
        if (!list.empty()) list.push_back(';');
        list += dos;
    }
    return list;
}

// A candidate counts when it is there and is no directory.
bool isFile(std::string_view dosPath) {
    std::string host;
    if (dosworld::resolve(dosPath, host) != 0) return false;
    struct stat st;
    return stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string getEnv(std::string_view name) {
    std::string key = dospath::upperAscii(name);
    const char* value = std::getenv(key.c_str());
    if (key == "COMSPEC") return value ? value : DefaultComspec;
    if (!value) return {};
    return key == "PATH" ? dosPathList(value) : std::string(value);
}

std::string fileSearch(std::string_view name, std::string_view directoryList) {
    if (name.empty()) return {};
    if (isFile(name)) return std::string(name);
    std::size_t start = 0;
    while (start < directoryList.size()) {
        std::size_t end = directoryList.find(';', start);
        if (end == std::string_view::npos) end = directoryList.size();
        std::string candidate(directoryList.substr(start, end - start));
        start = end + 1;
        if (candidate.empty()) continue;
        if (candidate.back() != '\\' && candidate.back() != ':') candidate.push_back('\\');
        candidate += name;
        if (isFile(candidate)) return candidate;
    }
    return {};
}
