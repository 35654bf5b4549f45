#include "platform/line_pass.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KOLVE_WIDE_SCAN 1
#endif

namespace {

constexpr char Cr = '\r';
constexpr char Lf = '\n';
constexpr char CtrlZ = 0x1A;

// The lines of a run are checked this many bytes at a time; shorter
// lines are searched one by one.
constexpr std::size_t Block = 64;
constexpr std::size_t Ahead = 4096;

#if KOLVE_WIDE_SCAN

// Where a CR or a 1Ah stands among the 64 bytes at `at`: bit i for at[i].
[[gnu::always_inline, gnu::target("avx2")]] inline std::uint64_t crOrEndBits(const char* at) {
    const __m256i cr = _mm256_set1_epi8(Cr);
    const __m256i ctrlZ = _mm256_set1_epi8(CtrlZ);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(low, ctrlZ))));
    const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(high, cr), _mm256_cmpeq_epi8(high, ctrlZ))));
    return std::uint64_t{lowBits} | std::uint64_t{highBits} << 32;
}

// Passes over the run of lines at `line` that are `length` bytes long
// (at least a block) and end with a lone CR, as the records of a database
// are, without a search per line: each line is tested for the key where it
// begins, for its CR and the byte behind it where it ends, and for a stray
// CR or 1Ah in between a block at a time (the last block ending at the
// CR). Returns the first line not passed over.
[[gnu::target("avx2")]] std::size_t passRun(const char* bytes, std::size_t size, std::size_t line,
                                            std::size_t length, const LineKey& key) {
    constexpr std::uint64_t LastBit = std::uint64_t{1} << (Block - 1);
    // A line passed over needs the byte after its CR, which an LF would
    // make part of it.
    for (; size - line > length; line += length) {
        const char* here = bytes + line;
        // A page of the view ahead: the processor's own fetching ahead
        // starts afresh at every page, and a file met cold comes from memory.
        if (size - line > Ahead + 3 * 64) {
            __builtin_prefetch(here + Ahead);
            __builtin_prefetch(here + Ahead + 64);
            __builtin_prefetch(here + Ahead + 128);
        }
        if (key.beginsWide(here) || here[length - 1] != Cr || here[length] == Lf) return line;
        std::uint64_t strays = crOrEndBits(here + length - Block) ^ LastBit;
        for (std::size_t i = 0; i + Block < length; i += Block) strays |= crOrEndBits(here + i);
        if (strays != 0) return line;
    }
    return line;
}

#else

std::size_t passRun(const char*, std::size_t, std::size_t line, std::size_t, const LineKey&) {
    return line;
}

#endif

}  // namespace

bool wholeLinesPassFast() {
#if KOLVE_WIDE_SCAN
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

std::size_t passWholeLines(const char* bytes, std::size_t size, std::size_t from,
                           const LineKey& key) {
    // A run's lines hold the key's bytes, so that a test of the key stays
    // inside the line.
    const std::size_t shortestRun =
        wholeLinesPassFast() ? std::max(Block, key.size() + 1) : SIZE_MAX;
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
