// The lookup's scan of KOLVE.DAT against reading it line by line: a file of
// records of one length with bytes put in at chosen places (CR, LF, 1Ah,
// the key's first letter), so that runs of equal records are broken every
// way; the scan must find the same line and leave the reader at the same
// place, or the program stops.
#include <cstdlib>
#include <string>

#include "tests/fuzz/harness.h"
#include "tests/support/line_scan.h"

namespace {

// The record of number i, `width` characters before its CR.
std::string recordOf(std::size_t i, std::size_t width) {
    std::string record = "G" + std::to_string(i) + ".ATR";
    record.resize(width, ' ');
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7) return 0;
    resetFuzzWorld();
    const std::size_t width = 9 + data[0] % 160;
    const std::size_t count = 1 + (data[1] | data[2] << 8) % 1200;
    const std::size_t keyRecord = data[3] % (count + 1);  // count: a name on no record
    const std::size_t keyLength = 1 + data[4] % 12;
    const std::size_t maxChars = data[5] < 128 ? 152 : 1 + data[5] % 160;
    const bool withHeader = (data[6] & 1) != 0;

    std::string file;
    if (withHeader) file = std::string(150, '.') + "\r\n";
    for (std::size_t i = 0; i < count; ++i) file += recordOf(i, width) + "\r";
    std::string key = keyRecord < count ? recordOf(keyRecord, width) : recordOf(count + 7, width);
    key.resize(keyLength);

    // Each further four bytes put one byte in: three for where, one for what.
    for (std::size_t at = 7; at + 4 <= size; at += 4) {
        const std::size_t where = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % file.size();
        const std::uint8_t what = data[at + 3];
        const char put[] = {'\r', '\n', 0x1A, ' ', key[0], 'G', '\0', static_cast<char>(what)};
        file[where] = put[what % 8];
    }
    writeHostFile(fuzzDriveC() / "T.DAT", file);

    if (!(foundByScan("C:\\T.DAT", key, maxChars) == foundLineByLine("C:\\T.DAT", key, maxChars)))
        std::abort();
    return 0;
}
