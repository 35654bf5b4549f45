// The lookup's scan of KOLVE.DAT against reading it line by line: a file of
// records of one length with bytes put in at chosen places (CR, LF, 1Ah,
// the key's first letter), so that runs of equal records are broken every
// way; the scan must find the same line and leave the reader at the same
// place, or the program stops. The file is held in memory and delivered in
// reads of a chosen size, so that the reader's window ends everywhere
// without files of megabytes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/file_calls.h"
#include "tests/fuzz/harness.h"
#include "tests/support/line_scan.h"

namespace {

// The name that record i begins with.
std::string recordName(std::size_t i) {
    char digits[8];
    std::size_t n = 0;
    do digits[n++] = static_cast<char>('0' + i % 10);
    while ((i /= 10) > 0);
    std::string name = "G";
    while (n > 0) name.push_back(digits[--n]);
    return name + ".ATR";
}

// The record of number i, `width` characters before its CR.
std::string recordOf(std::size_t i, std::size_t width) {
    std::string record = recordName(i);
    record.resize(width, ' ');
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    holdFilesInMemory({"T.DAT"});
    const std::size_t width = 9 + data[0] % 160;
    const std::size_t count = 1 + (data[1] | data[2] << 8) % 400;
    const std::size_t keyRecord = data[3] % (count + 1);  // count: a name on no record
    const std::size_t keyLength = 1 + data[4] % 12;
    const std::size_t maxChars = data[5] < 128 ? 152 : 1 + data[5] % 160;
    const bool withHeader = (data[6] & 1) != 0;
    // 0: whole reads, as from a disk; else reads of 1 to 4,096 bytes.
    const std::size_t readLimit = data[7] < 64 ? 0 : 1 + (data[7] * 97 + (data[6] >> 1)) % 4096;

    // Blanks first, then each record's name and CR in place: no string per
    // record.
    const std::size_t headerLength = withHeader ? 152 : 0;
    std::string file(headerLength + count * (width + 1), ' ');
    if (withHeader) file.replace(0, 152, std::string(150, '.') + "\r\n");
    for (std::size_t i = 0; i < count; ++i) {
        char* at = file.data() + headerLength + i * (width + 1);
        const std::string name = recordName(i);
        std::memcpy(at, name.data(), std::min(name.size(), width));
        at[width] = '\r';
    }
    std::string key = keyRecord < count ? recordOf(keyRecord, width) : recordOf(count + 7, width);
    key.resize(keyLength);

    // Each further four bytes put one byte in: three for where, one for what.
    for (std::size_t at = 8; at + 4 <= size; at += 4) {
        const std::size_t where = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % file.size();
        const std::uint8_t what = data[at + 3];
        const char put[] = {'\r', '\n', 0x1A, ' ', key[0], 'G', '\0', static_cast<char>(what)};
        file[where] = put[what % 8];
    }
    setMemoryFile("T.DAT", file);
    setMemoryReadLimit(readLimit);

    if (!(foundByScan("C:\\T.DAT", key, maxChars) == foundLineByLine("C:\\T.DAT", key, maxChars)))
        std::abort();
    return 0;
}
