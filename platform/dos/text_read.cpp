// Reading text files: texts up to CR, line skips and integers, with 1Ah as
// the end of the file. Reads go through a large buffer, since the comment
// lookup reads the whole database on every cursor key.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/dos/dos_world.h"
#include "platform/dos/fault_hook.h"
#include "platform/dos/fault_words.h"
#include "platform/dos/file_calls.h"
#include "platform/dos/file_open.h"
#include "platform/dos/text_file.h"

namespace {

constexpr std::size_t ReadChunk = 256 * 1024;
constexpr std::size_t Page = 4096;
constexpr char CtrlZ = 0x1A;
constexpr int ErrFileNotOpen = 103;

// Where the byte at `fileOffset` goes in `buffer`: at the same place within
// a page of memory as within a page of the file. The kernel's copy from the
// cached file into the buffer is then aligned at both ends; on some
// processors a copy whose target lies a few bytes past its source's
// alignment runs several times slower.
std::size_t alignedSpot(const ReadBuffer& buffer, long long fileOffset) {
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    return (Page - address % Page) % Page + static_cast<std::size_t>(fileOffset % Page);
}

// Puts the window's unread bytes at their aligned spot: in the buffer
// itself, or in `larger`, which then takes its place.
void placeWindow(TextFileState& s, ReadBuffer larger = {}) {
    const std::size_t held = s.end - s.start;
    const long long first = s.bufferOffset + static_cast<long long>(s.start);
    if (larger.size() > 0) {
        const std::size_t spot = alignedSpot(larger, first);
        std::memcpy(larger.data() + spot, s.buffer.data() + s.start, held);
        s.buffer = std::move(larger);
        s.start = spot;
    } else if (const std::size_t spot = alignedSpot(s.buffer, first); spot != s.start) {
        std::memmove(s.buffer.data() + spot, s.buffer.data() + s.start, held);
        s.start = spot;
    }
    s.end = s.start + held;
    s.bufferOffset = first - static_cast<long long>(s.start);
}

// Reads until at least `wanted` bytes are in the window or the file ends.
// A 1Ah ends the data where it stands: the bytes behind it never enter the
// window, so the line scans below look for CR alone.
void refill(TextFileState& s, std::size_t wanted, const char* operation) {
    placeWindow(s);
    while (s.end - s.start < wanted && !s.ended) {
        if (s.buffer.size() - s.end < ReadChunk / 2)
            placeWindow(s, ReadBuffer(std::max(s.buffer.size() * 2, s.end + ReadChunk + Page)));
        ssize_t n = faulted(FaultPoint::Read)
                        ? -1
                        : filecall::read(s.fd, s.buffer.data() + s.end, s.buffer.size() - s.end);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            runtimeError(dosworld::dosError(error), operation,
                         faultSubject(s.dosPath, s.hostPath, hostReason(error)));
        }
        const char* fresh = s.buffer.data() + s.end;
        const void* ctrlZ = std::memchr(fresh, CtrlZ, static_cast<std::size_t>(n));
        if (n == 0 || ctrlZ) s.ended = true;
        s.end += ctrlZ ? static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - fresh)
                       : static_cast<std::size_t>(n);
    }
}

inline void need(TextFileState& s, std::size_t wanted, const char* operation) {
    if (s.end - s.start < wanted && !s.ended) refill(s, wanted, operation);
}

// Where the next CR stands in the window's first `limit` bytes; null when
// there is none.
inline const char* nextCr(const TextFileState& s, std::size_t limit) {
    return static_cast<const char*>(std::memchr(s.buffer.data() + s.start, '\r', limit));
}

// The next byte, or -1 at the end of the file (physical or 1Ah).
int peek(TextFileState& s, const char* operation) {
    need(s, 1, operation);
    return s.start == s.end ? -1 : static_cast<unsigned char>(s.buffer[s.start]);
}

bool isDigitIn(char c, int base) {
    if (c >= '0' && c <= '9') return true;
    return base == 16 && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// A whole number: an optional sign, then decimal digits or '$' and
// hexadecimal ones ($FFFF is -1, as a 16-bit word). False when it is none
// or lies outside the 16-bit range.
bool parseInteger(std::string_view token, std::int16_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    int base = 10;
    if (i < token.size() && token[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == token.size()) return false;
    long magnitude = 0;
    for (; i < token.size(); ++i) {
        if (!isDigitIn(token[i], base)) return false;
        magnitude = magnitude * base + digitValue(token[i]);
        if (magnitude > 0xFFFF) return false;
    }
    if (base == 10 && magnitude > (negative ? 32768 : 32767)) return false;
    long signedValue = negative ? -magnitude : magnitude;
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(signedValue & 0xFFFF));
    return true;
}

}  // namespace

TextFileState& openedForReading(TextFile& f, const char* operation) {
    if (!f.state || f.state->fd < 0 || f.state->mode != TextFileState::Mode::Reading)
        runtimeError(ErrFileNotOpen, operation);
    return *f.state;
}

void textOpenRead(TextFile& f, std::string_view path) {
    f.state.reset();
    auto s = std::make_unique<TextFileState>();
    s->dosPath = path;
    if (int code = openExisting(path, O_RDONLY, s->fd, s->hostPath))
        runtimeError(code, "textOpenRead", faultSubject(path, s->hostPath, openFailure()));
    // Room for a chunk after the window's aligned spot in the first pages.
    s->buffer = ReadBuffer(ReadChunk + 2 * Page);
    f.state = std::move(s);
}

int textTryOpenRead(TextFile& f, std::string_view path, std::string& why) {
    f.state.reset();
    auto s = std::make_unique<TextFileState>();
    s->dosPath = path;
    s->tolerant = true;
    if (int code = openExisting(path, O_RDONLY, s->fd, s->hostPath)) {
        why = openFailure();
        return code;
    }
    s->buffer = ReadBuffer(ReadChunk + 2 * Page);
    f.state = std::move(s);
    return 0;
}

std::string_view textRead(TextFile& f, std::size_t maxChars) {
    TextFileState& s = openedForReading(f, "textRead");
    need(s, maxChars, "textRead");
    std::size_t length = std::min(maxChars, s.end - s.start);
    if (const char* cr = nextCr(s, length))
        length = static_cast<std::size_t>(cr - (s.buffer.data() + s.start));
    std::string_view text(s.buffer.data() + s.start, length);
    s.start += length;
    return text;
}

std::string textReadLine(TextFile& f, std::size_t maxChars) {
    TextFileState& s = openedForReading(f, "textRead");
    std::string line;
    bool kept = true;
    for (;;) {
        need(s, 1, "textRead");
        if (s.start == s.end) return line;
        const char* here = s.buffer.data() + s.start;
        const std::size_t held = s.end - s.start;
        std::size_t length = 0;
        while (length < held && here[length] != '\r' && here[length] != '\n') ++length;
        if (kept) {
            const std::size_t room = maxChars - line.size();
            line.append(here, std::min(length, room));
            kept = line.size() < maxChars;
        }
        s.start += length;
        if (length == held) continue;
        const bool cr = s.buffer[s.start] == '\r';
        ++s.start;
        if (cr && peek(s, "textRead") == '\n') ++s.start;
        return line;
    }
}

void textSkipLine(TextFile& f) {
    TextFileState& s = openedForReading(f, "textSkipLine");
    for (;;) {
        need(s, 1, "textSkipLine");
        if (s.start == s.end) return;
        // Most often a text read has just stopped before this very CR.
        const char* here = s.buffer.data() + s.start;
        const char* cr = *here == '\r' ? here : nextCr(s, s.end - s.start);
        if (!cr) {
            s.start = s.end;
            continue;
        }
        s.start = static_cast<std::size_t>(cr - s.buffer.data()) + 1;
        if (peek(s, "textSkipLine") == '\n') ++s.start;
        return;
    }
}

namespace {

// The key a lookup looks for at the start of each line. Its first eight
// bytes are tested as one word, so a line that differs early costs one
// comparison and no call.
class LineKey {
  public:
    LineKey(std::string_view key, std::size_t maxChars) : key_(key) {
        // A text stops before its CR, so a key holding one begins no line.
        canMatch_ = !key.empty() && key.size() <= maxChars &&
                    std::memchr(key.data(), '\r', key.size()) == nullptr;
        unsigned char bytes[8] = {}, ones[8] = {};
        const std::size_t n = std::min<std::size_t>(key.size(), 8);
        std::memcpy(bytes, key.data(), n);
        std::memset(ones, 0xFF, n);
        std::memcpy(&prefix_, bytes, 8);
        std::memcpy(&mask_, ones, 8);
    }
    // Whether the line at `line`, with at least the key's length in the
    // buffer, begins with the key.
    bool begins(const char* line) const {
        return canMatch_ && line[0] == key_[0] && std::memcmp(line, key_.data(), key_.size()) == 0;
    }
    // The same, where at least eight bytes follow `line` in the buffer.
    bool beginsWide(const char* line) const {
        std::uint64_t word;
        std::memcpy(&word, line, 8);
        return canMatch_ && ((word ^ prefix_) & mask_) == 0 &&
               std::memcmp(line, key_.data(), key_.size()) == 0;
    }

  private:
    std::string_view key_;
    bool canMatch_ = false;
    std::uint64_t prefix_ = 0;
    std::uint64_t mask_ = 0;
};

// Passes over the run of lines at `line` that are `length` bytes long up to
// and with their CR, as the records of a database are, each ended by a
// lone CR or by CR LF (`withLf`, as a DOS editor leaves them), without a
// search per line: each line's CR is checked where it must stand, and the
// byte after it, and then blanked out, after which one search over the
// whole run finds any CR that would make a line shorter (an LF is no CR,
// and a line may hold one). The blanked bytes lie behind the read position
// once this returns and are never read again; those of lines still ahead
// are put back. Returns the first line it did not pass over; `found` tells
// that the key begins it.
char* passEqualLines(char* line, const char* end, std::size_t length, bool withLf,
                     const LineKey& key, bool& found) {
    const std::size_t stride = length + (withLf ? 1 : 0);
    // Each line passed over needs the byte after its CR in the buffer.
    const auto held = static_cast<std::size_t>(end - line);
    const std::size_t whole = held > length ? (held - length - 1) / stride + 1 : 0;
    std::size_t passed = 0;
    found = false;
    for (; passed < whole; ++passed) {
        char* here = line + passed * stride;
        if (key.beginsWide(here)) {
            found = true;
            break;
        }
        if (here[length - 1] != '\r' || (here[length] == '\n') != withLf) break;
        here[length - 1] = ' ';
    }
    if (const void* stray = std::memchr(line, '\r', passed * stride)) {
        const std::size_t sound =
            static_cast<std::size_t>(static_cast<const char*>(stray) - line) / stride;
        for (std::size_t i = sound; i < passed; ++i) line[i * stride + length - 1] = '\r';
        found = false;
        return line + sound * stride;
    }
    return line + passed * stride;
}

}  // namespace

// The lookup's scan of a whole file: each line is tested where it begins,
// in the buffer itself, and passed over with one search for its CR, or
// with a run of lines of the same length at once. A failing read is
// reported as the text read it stands for.
std::string_view textFindLine(TextFile& f, std::string_view key, std::size_t maxChars) {
    constexpr const char* Operation = "textRead";
    TextFileState& s = openedForReading(f, "textRead");
    const LineKey lineKey(key, maxChars);
    // A run needs room for the key and for the eight bytes tested as one.
    const std::size_t shortestRun = std::max<std::size_t>(key.size(), 8) + 1;
    for (;;) {
        need(s, std::max<std::size_t>(key.size(), 1), Operation);
        if (s.start == s.end) return {};
        // The lines that lie in the window with the byte after their CR are
        // tested and passed over here, without a look at the file.
        char* const base = s.buffer.data();
        char* next = base + s.start;
        const char* const end = base + s.end;
        while (static_cast<std::size_t>(end - next) > key.size()) {
            if (lineKey.begins(next)) break;
            char* cr = static_cast<char*>(std::memchr(next, '\r', end - next));
            if (!cr || end - cr < 2) break;
            const std::size_t length = static_cast<std::size_t>(cr + 1 - next);
            const bool withLf = cr[1] == '\n';
            next = cr + 1 + (withLf ? 1 : 0);
            bool found = false;
            if (length > shortestRun)
                next = passEqualLines(next, end, length, withLf, lineKey, found);
            if (found) break;
        }
        s.start = static_cast<std::size_t>(next - base);
        if (static_cast<std::size_t>(end - next) >= key.size() && lineKey.begins(next))
            return textRead(f, maxChars);
        need(s, std::max<std::size_t>(key.size(), 1), Operation);
        if (s.start == s.end) return {};
        const char* line = s.buffer.data() + s.start;
        std::size_t held = s.end - s.start;
        if (held >= key.size() && lineKey.begins(line)) return textRead(f, maxChars);
        const char* cr = nextCr(s, held);
        while (!cr) {
            s.start = s.end;
            need(s, 1, Operation);
            if (s.start == s.end) return {};
            cr = nextCr(s, s.end - s.start);
        }
        s.start = static_cast<std::size_t>(cr - s.buffer.data()) + 1;
        if (peek(s, Operation) == '\n') ++s.start;
    }
}

namespace {

[[noreturn]] void notANumber(const TextFileState& s, const std::string& token) {
    runtimeError(ErrInvalidNumber, "textReadInteger",
                 faultSubject(s.dosPath, s.hostPath, "\"" + token + "\" is no number"));
}

}  // namespace

std::int16_t textReadInteger(TextFile& f) {
    TextFileState& s = openedForReading(f, "textReadInteger");
    int c;
    while ((c = peek(s, "textReadInteger")) >= 0 && c <= ' ') ++s.start;
    if (c < 0) return 0;
    // Longer than any way of writing a 16-bit number, leading zeros aside.
    constexpr std::size_t LongestToken = 64;
    std::string token;
    while ((c = peek(s, "textReadInteger")) > ' ') {
        if (token.size() == LongestToken) notANumber(s, token);
        token.push_back(static_cast<char>(c));
        ++s.start;
    }
    std::int16_t value = 0;
    if (!parseInteger(token, value)) notANumber(s, token);
    return value;
}

bool textEof(TextFile& f) {
    return peek(openedForReading(f, "textEof"), "textEof") < 0;
}

std::int32_t textPosition(TextFile& f) {
    if (!f.state) runtimeError(ErrFileNotOpen, "textPosition");
    const TextFileState& s = *f.state;
    long long position = s.mode == TextFileState::Mode::Reading
                             ? s.bufferOffset + static_cast<long long>(s.start)
                             : s.written + static_cast<long long>(s.pending.size());
    return static_cast<std::int32_t>(std::min<long long>(position, INT32_MAX));
}
