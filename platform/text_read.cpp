// Reading text files: texts up to CR, line skips and integers, with 1Ah as
// the end of the file. Reads go through a large buffer, since the comment
// lookup reads the whole database on every cursor key.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/dos_world.h"
#include "platform/fault_hook.h"
#include "platform/file_open.h"
#include "platform/text_file.h"

namespace {

constexpr std::size_t ReadChunk = 64 * 1024;
constexpr char CtrlZ = 0x1A;
constexpr int ErrFileNotOpen = 103;

// Reads until at least `wanted` bytes are in the window or the file ends.
// A 1Ah ends the data where it stands: the bytes behind it never enter the
// window, so the line scans below look for CR alone.
void refill(TextFileState& s, std::size_t wanted, const char* operation) {
    if (s.start > 0) {
        std::memmove(s.buffer.data(), s.buffer.data() + s.start, s.end - s.start);
        s.bufferOffset += static_cast<long long>(s.start);
        s.end -= s.start;
        s.start = 0;
    }
    while (s.end < wanted && !s.ended) {
        if (s.buffer.size() - s.end < ReadChunk / 2)
            s.buffer.resize(std::max(s.buffer.size() * 2, s.end + ReadChunk));
        ssize_t n = faulted(FaultPoint::Read)
                        ? -1
                        : read(s.fd, s.buffer.data() + s.end, s.buffer.size() - s.end);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) runtimeError(dosworld::dosError(errno), operation);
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
    if (int code = openExisting(path, O_RDONLY, s->fd, s->hostPath))
        runtimeError(code, "textOpenRead");
    s->buffer.resize(ReadChunk);
    f.state = std::move(s);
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

// The lookup's scan of a whole file: each line is tested where it begins
// and passed over with one search for its CR, in the buffer itself. A
// failing read is reported as the text read it stands for.
std::string_view textFindLine(TextFile& f, std::string_view key, std::size_t maxChars) {
    constexpr const char* Operation = "textRead";
    TextFileState& s = openedForReading(f, "textRead");
    // A text stops before its CR, so a key holding one begins no line.
    const bool canMatch = !key.empty() && key.size() <= maxChars &&
                          std::memchr(key.data(), '\r', key.size()) == nullptr;
    for (;;) {
        need(s, std::max<std::size_t>(key.size(), 1), Operation);
        if (s.start == s.end) return {};
        // The lines that lie in the window with the byte after their CR are
        // tested and passed over here, without a look at the file.
        const char* base = s.buffer.data();
        const char* next = base + s.start;
        const char* const end = base + s.end;
        while (static_cast<std::size_t>(end - next) > key.size()) {
            if (canMatch && next[0] == key[0] && std::memcmp(next, key.data(), key.size()) == 0) {
                s.start = static_cast<std::size_t>(next - base);
                return textRead(f, maxChars);
            }
            const char* cr = static_cast<const char*>(std::memchr(next, '\r', end - next));
            if (!cr || end - cr < 2) break;
            next = cr + 1 + (cr[1] == '\n');
        }
        s.start = static_cast<std::size_t>(next - base);
        need(s, std::max<std::size_t>(key.size(), 1), Operation);
        if (s.start == s.end) return {};
        const char* line = s.buffer.data() + s.start;
        std::size_t held = s.end - s.start;
        if (canMatch && held >= key.size() && line[0] == key[0] &&
            std::memcmp(line, key.data(), key.size()) == 0)
            return textRead(f, maxChars);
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

std::int16_t textReadInteger(TextFile& f) {
    TextFileState& s = openedForReading(f, "textReadInteger");
    int c;
    while ((c = peek(s, "textReadInteger")) >= 0 && c <= ' ') ++s.start;
    if (c < 0) return 0;
    // Longer than any way of writing a 16-bit number, leading zeros aside.
    constexpr std::size_t LongestToken = 64;
    std::string token;
    while ((c = peek(s, "textReadInteger")) > ' ') {
        if (token.size() == LongestToken) runtimeError(ErrInvalidNumber, "textReadInteger");
        token.push_back(static_cast<char>(c));
        ++s.start;
    }
    std::int16_t value = 0;
    if (!parseInteger(token, value)) runtimeError(ErrInvalidNumber, "textReadInteger");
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
