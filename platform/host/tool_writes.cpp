// The lines that tell the user where a tool's file went when it could not
// go where the tool put it: by DOS path where the place lies on a drive,
// with the host name where an alias hides it, else by host path.

#include "platform/host/tool_writes.h"

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_world.h"
#include "platform/dospath/dos_path.h"
#include "platform/dospath/upper_case.h"

namespace {

std::vector<std::string> pending;

std::string lastPart(std::string_view path, char separator) {
    return std::string(path.substr(path.rfind(separator) + 1));
}

std::string placeName(const std::string& hostPath) {
    std::string dos = dospath::hostToDos(dosworld::driveMap(), hostPath);
    if (dos.empty()) return hostPath;
    std::string host = lastPart(hostPath, '/');
    if (dospath::upperAscii(host) == dospath::upperAscii(lastPart(dos, '\\'))) return dos;
    return dos + " (" + host + ")";
}

}  // namespace

void noteKeptWrites(const std::vector<KeptWrite>& kept) {
    for (const KeptWrite& write : kept)
        pending.push_back(placeName(write.intended) + " " + write.reason +
                          "; the tool's file is kept as " + placeName(write.kept));
}

void noteViewInUse(const std::string& root) {
    pending.push_back("A program the tool started still runs: what it wrote stays in " + root +
                      " until a later launch carries it back");
}

std::vector<std::string> takeKeptToolWrites() {
    std::vector<std::string> lines;
    lines.swap(pending);
    return lines;
}
