// Any text typed as the name of a new blank disk, with any kind: a name the
// check lets through is one 8.3 name of an .ATR or .XFD disk that the kind
// can be, and names one file directly in the folder shown, never a path
// elsewhere.
#include <cstdlib>
#include <string>

#include "browser/blank_disk.h"
#include "platform/dos/dos.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetFuzzWorld();
    if (size == 0) return 0;
    const DiskKind kinds[] = {DiskKind::Single, DiskKind::Enhanced, DiskKind::Double,
                              DiskKind::DoubleSided};
    const DiskKind kind = kinds[data[0] % 4];
    const std::string_view typed = asText(data + 1, size - 1);
    const std::string problem = blankDiskNameProblem(typed, kind);
    const std::string name = blankDiskName(typed);
    if (!problem.empty()) return 0;

    if (!isDosFileName(name) || name.find_first_of("\\/:*?") != std::string::npos) std::abort();
    for (char c : name)
        if (c >= 'a' && c <= 'z') std::abort();
    const std::string extension = name.substr(name.find('.') + 1);
    if (extension != "ATR" && extension != "XFD") std::abort();
    if (extension == "XFD" && geometryOf(kind).sectorSize != 128) std::abort();
    // The disk would be made as this host file: one name inside C:\.
    const std::string host = hostPathOf("C:\\" + name);
    if (host.substr(0, host.rfind('/')) != fuzzDriveC().string()) std::abort();
    return 0;
}
