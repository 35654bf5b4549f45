#include "platform/line_pass.h"

#include <algorithm>

namespace {

constexpr char Cr = '\r';
constexpr char Lf = '\n';
constexpr char CtrlZ = 0x1A;

// The lines of a run are checked this many bytes at a time; shorter
// lines are searched one by one.
constexpr std::size_t Block = 64;

// Whether a CR or a 1Ah stands among the `N` bytes at `at`: a byte is
// one of them when its difference (exclusive or) from one is zero. A loop
// of a fixed length, without an early exit and with one minimum kept,
// which the compilers turn into the processor's wide compares.
template <std::size_t N>
bool holdsCrOrEnd(const char* at) {
    unsigned char least = 0xFF;
    for (std::size_t i = 0; i < N; ++i) {
        const auto c = static_cast<unsigned char>(at[i]);
        const auto fromCr = static_cast<unsigned char>(c ^ Cr);
        const auto fromEnd = static_cast<unsigned char>(c ^ CtrlZ);
        least = std::min(least, std::min(fromCr, fromEnd));
    }
    return least == 0;
}

// Whether the line of `length` bytes at `here` holds a CR or a 1Ah before
// its last byte. The lines of a database are 153 bytes long: for them one
// loop of a fixed length looks at the whole line at once.
bool straysIn(const char* here, std::size_t length) {
    constexpr std::size_t DatabaseLine = 153;
    if (length == DatabaseLine) return holdsCrOrEnd<DatabaseLine - 1>(here);
    bool strays = holdsCrOrEnd<Block>(here + length - 1 - Block);
    for (std::size_t i = 0; i + Block < length; i += Block) strays |= holdsCrOrEnd<Block>(here + i);
    return strays;
}

// Passes over the run of lines at `line` that are `length` bytes long
// (longer than a block) and end with a lone CR, as the records of a
// database are, without a search per line: each line is tested for the
// key where it begins, for its CR and the byte behind it where it ends,
// and for a stray CR or 1Ah in between. Returns the first line not passed
// over.
std::size_t passRun(const char* bytes, std::size_t size, std::size_t line, std::size_t length,
                    const LineKey& key) {
    // A line passed over needs the byte after its CR, which an LF would
    // make part of it.
    for (; size - line > length; line += length) {
        const char* here = bytes + line;
        if (key.beginsWide(here) || here[length - 1] != Cr || here[length] == Lf ||
            straysIn(here, length))
            return line;
    }
    return line;
}

}  // namespace

std::size_t passWholeLines(const char* bytes, std::size_t size, std::size_t from,
                           const LineKey& key) {
    // A run's lines hold the key's bytes, so that a test of the key stays
    // inside the line.
    const std::size_t shortestRun = std::max(Block + 1, key.size() + 1);
    std::size_t line = from;
    while (line < size) {
        const char* start = bytes + line;
        if (size - line >= key.size() && key.begins(start)) return line;
        const auto* cr = static_cast<const char*>(std::memchr(start, Cr, size - line));
        if (!cr || cr + 1 == bytes + size) return line;
        if (std::memchr(start, CtrlZ, static_cast<std::size_t>(cr - start))) return line;
        const std::size_t length = static_cast<std::size_t>(cr + 1 - start);
        line += length;
        if (cr[1] == Lf)
            ++line;
        else if (length >= shortestRun)
            line = passRun(bytes, size, line, length, key);
    }
    return line;
}
