// Any byte stream from the terminal: only whole, known PC key codes come
// out, and once the wait for a sequence's rest runs out nothing is pending.
#include <cstdlib>

#include "platform/console/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "tests/fuzz/harness.h"

namespace {

bool isKnownScan(int scan) {
    return (scan >= ScanF1 && scan <= ScanF10) || scan == ScanHome || scan == ScanUp ||
           scan == ScanPgUp || scan == ScanLeft || scan == ScanRight || scan == ScanEnd ||
           scan == ScanDown || scan == ScanPgDn || (scan >= ScanAlt1 && scan <= ScanAlt8) ||
           scan == 0x52 || scan == 0x53 || scan == 0x85 || scan == 0x86 ||  // Ins, Del, F11, F12
           scan == ScanNoCharacter;
}

void drain(KeyDecoder& decoder) {
    for (int key = decoder.next(); key >= 0; key = decoder.next()) {
        if (key > 0xFF) std::abort();
        if (key == KeyExtended && !isKnownScan(decoder.next())) std::abort();
    }
}

// The single-byte set of a Latin-1 locale.
const SingleByteCharset& latin1() {
    static const SingleByteCharset table = [] {
        SingleByteCharset t{};
        for (int b = 0x80; b < 0x100; ++b) t[b] = static_cast<char32_t>(b);
        return t;
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    // The first byte chooses where the wait for more input runs out, and
    // with its top bit whether the bytes are read as Latin-1 or UTF-8.
    std::size_t pause = size ? data[0] % 8 + 1 : 1;
    if (size && (data[0] & 0x80)) decoder.setSingleByteCharset(&latin1());
    for (std::size_t i = 1; i < size; ++i) {
        decoder.feed(data[i]);
        if (i % pause == 0) {
            drain(decoder);
            if (decoder.waitingForMore() && data[i] % 3 == 0) decoder.flushPendingEscape();
        }
    }
    drain(decoder);
    decoder.flushPendingEscape();
    if (decoder.waitingForMore()) std::abort();
    drain(decoder);
    return 0;
}
