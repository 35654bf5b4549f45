#include "platform/terminal/key_decoder.h"

#include "platform/console/cp437.h"
#include "platform/console/keyboard.h"

namespace {

constexpr unsigned char Esc = 0x1B;
constexpr unsigned char Delete = 0x7F;
constexpr unsigned char ScanInsert = 0x52;
constexpr unsigned char ScanDelete = 0x53;
constexpr unsigned char ScanF6 = 0x40;
constexpr unsigned char ScanF11 = 0x85;
constexpr unsigned char ScanF12 = 0x86;
constexpr unsigned char NoKey = 0;  // no scan code has the value 0

// A sequence longer than this is nothing a key sends; it is still read to
// its end, and then dropped.
constexpr std::size_t MaxParams = 16;

// The meta bit on the digits 1 to 8: a terminal that sends Alt as the high
// bit gives these bytes, which are no valid UTF-8 on their own.
constexpr unsigned char MetaDigit1 = 0xB1;
constexpr unsigned char MetaDigit8 = 0xB8;

// The modifier parameter of xterm's forms (ESC [ 1 ; 2 A): 1 none, 2 Shift.
constexpr int NoModifier = 1;
constexpr int ShiftModifier = 2;

bool isFinal(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}
bool isParamOrIntermediate(unsigned char b) {
    return b >= 0x20 && b <= 0x3F;
}

// The keys whose plain code a shifted form also gives, as on the PC with its
// cursor block.
bool takesShift(unsigned char scan) {
    switch (scan) {
        case ScanUp:
        case ScanDown:
        case ScanLeft:
        case ScanRight:
        case ScanHome:
        case ScanEnd:
        case ScanPgUp:
        case ScanPgDn:
        case ScanInsert:
        case ScanDelete:
            return true;
        default:
            return false;
    }
}

// "N" or "N;M", digits only; anything else is no key's sequence.
bool parseParams(const std::string& text, int values[2], int& count) {
    count = 0;
    if (text.empty()) return true;
    values[0] = values[1] = 0;
    count = 1;
    for (char c : text) {
        if (c == ';') {
            if (++count > 2) return false;
        } else if (c >= '0' && c <= '9') {
            int& v = values[count - 1];
            if (v > 999) return false;
            v = v * 10 + (c - '0');
        } else {
            return false;
        }
    }
    return true;
}

// ESC [ N ~
unsigned char tildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return ScanHome;
        case 2:
            return ScanInsert;
        case 3:
            return ScanDelete;
        case 4:
        case 8:
            return ScanEnd;
        case 5:
            return ScanPgUp;
        case 6:
            return ScanPgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return static_cast<unsigned char>(ScanF1 + n - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return static_cast<unsigned char>(ScanF6 + n - 17);
        case 23:
            return ScanF11;
        case 24:
            return ScanF12;
        default:
            return NoKey;
    }
}

// The final letter of ESC [ X, ESC O X and their modified forms.
unsigned char letterKey(unsigned char final) {
    switch (final) {
        case 'A':
            return ScanUp;
        case 'B':
            return ScanDown;
        case 'C':
            return ScanRight;
        case 'D':
            return ScanLeft;
        case 'H':
            return ScanHome;
        case 'F':
            return ScanEnd;
        case 'P':
            return ScanF1;
        case 'Q':
            return ScanF2;
        case 'R':
            return ScanF3;
        case 'S':
            return ScanF4;
        default:
            return NoKey;
    }
}

// A modified key is its plain code when the modifier is none, or Shift on the
// cursor block; other combinations have codes of their own that the launcher
// does not use, so they are dropped.
unsigned char withModifier(unsigned char scan, int modifier) {
    if (scan == NoKey) return NoKey;
    if (modifier == NoModifier) return scan;
    if (modifier == ShiftModifier && takesShift(scan)) return scan;
    return NoKey;
}

}  // namespace

void KeyDecoder::feed(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) feed(bytes[i]);
}

void KeyDecoder::feed(unsigned char byte) {
    switch (state_) {
        case State::Ground:
            ground(byte);
            break;
        case State::Escape:
            escape(byte);
            break;
        case State::Csi:
            csi(byte);
            break;
        case State::LinuxFunction:
            linuxFunction(byte);
            break;
        case State::Ss3:
            ss3(byte);
            break;
        case State::Utf8:
            utf8(byte);
            break;
    }
}

int KeyDecoder::next() {
    if (keys_.empty()) return -1;
    unsigned char key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::flushPendingEscape() {
    if (state_ == State::Escape) emit(KeyEscape);
    state_ = State::Ground;
}

void KeyDecoder::emitExtended(unsigned char scan) {
    emit(KeyExtended);
    emit(scan);
}

void KeyDecoder::ground(unsigned char byte) {
    if (byte == Esc) {
        state_ = State::Escape;
    } else if (byte == '\r' || byte == '\n') {
        emit(KeyEnter);
    } else if (byte == Delete || byte == KeyBackspace) {
        emit(KeyBackspace);
    } else if (byte == 0x00) {
        // Ctrl+Space: on the PC an extended key the launcher does not know.
    } else if (byte < 0x80) {
        emit(byte);
    } else if (byte >= MetaDigit1 && byte <= MetaDigit8) {
        emitExtended(static_cast<unsigned char>(ScanAlt1 + (byte - MetaDigit1)));
    } else if (singleByte_) {
        // A byte that is no character of the set is no key.
        if ((*singleByte_)[byte] != 0) character((*singleByte_)[byte]);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        startUtf8(byte & 0x1F, 1, 0x80);
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        startUtf8(byte & 0x0F, 2, 0x800);
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        startUtf8(byte & 0x07, 3, 0x10000);
    }
    // Any other byte is neither a character nor a meta digit: dropped.
}

// A lead byte: its bits, how many continuation bytes follow, and the least
// code point of that length (anything less is an overlong form).
void KeyDecoder::startUtf8(char32_t bits, int remaining, char32_t minimum) {
    state_ = State::Utf8;
    codePoint_ = bits;
    utf8Remaining_ = remaining;
    utf8Minimum_ = minimum;
}

void KeyDecoder::escape(unsigned char byte) {
    state_ = State::Ground;
    if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::Csi : State::Ss3;
        params_.clear();
        paramsOverflow_ = false;
    } else if (byte >= '1' && byte <= '8') {
        emitExtended(static_cast<unsigned char>(ScanAlt1 + (byte - '1')));
    } else if (byte < '0' || byte > '9') {
        // No sequence starts so: the Escape key typed just before another
        // key (fast, or joined by a multiplexer's prefix wait), or Alt with a
        // key that has no meaning here and still types its character. A
        // second ESC may itself start a sequence.
        emit(KeyEscape);
        ground(byte);
    }
    // Alt with 9 or 0 has a PC code of its own that the launcher never uses.
}

void KeyDecoder::csi(unsigned char byte) {
    if (byte == '[' && params_.empty()) {
        state_ = State::LinuxFunction;
    } else if (isParamOrIntermediate(byte)) {
        if (params_.size() < MaxParams)
            params_.push_back(static_cast<char>(byte));
        else
            paramsOverflow_ = true;
    } else if (isFinal(byte)) {
        state_ = State::Ground;
        finishCsi(byte);
    } else {
        // A control byte cannot be inside a sequence: what came so far is
        // dropped and the byte counts on its own.
        state_ = State::Ground;
        ground(byte);
    }
}

void KeyDecoder::finishCsi(unsigned char final) {
    int values[2];
    int count;
    if (paramsOverflow_ || !parseParams(params_, values, count)) return;
    unsigned char scan = NoKey;
    if (final == '~') {
        if (count >= 1)
            scan = withModifier(tildeKey(values[0]), count == 2 ? values[1] : NoModifier);
    } else if (count == 0) {
        // ESC [ P..S are not keys in that plain form.
        if (final < 'P' || final > 'S') scan = letterKey(final);
    } else if (count == 2 && values[0] == 1) {
        scan = withModifier(letterKey(final), values[1]);
    }
    if (scan != NoKey) emitExtended(scan);
}

void KeyDecoder::linuxFunction(unsigned char byte) {
    state_ = State::Ground;
    if (byte >= 'A' && byte <= 'E') {
        emitExtended(static_cast<unsigned char>(ScanF1 + (byte - 'A')));
    } else if (byte < 0x20 || byte >= 0x7F) {
        ground(byte);
    }
}

void KeyDecoder::ss3(unsigned char byte) {
    if (byte >= '0' && byte <= '9') {
        // Old xterms put the modifier here: ESC O 2 A.
        if (params_.size() < MaxParams)
            params_.push_back(static_cast<char>(byte));
        else
            paramsOverflow_ = true;
    } else if (byte >= 0x20 && byte < 0x7F) {
        state_ = State::Ground;
        finishSs3(byte);
    } else {
        state_ = State::Ground;
        ground(byte);
    }
}

void KeyDecoder::finishSs3(unsigned char final) {
    int values[2];
    int count;
    if (paramsOverflow_ || !parseParams(params_, values, count)) return;
    if (final == 'M' && count == 0) {
        emit(KeyEnter);  // Enter of the keypad in application mode
        return;
    }
    unsigned char scan = withModifier(letterKey(final), count == 1 ? values[0] : NoModifier);
    if (scan != NoKey) emitExtended(scan);
}

void KeyDecoder::utf8(unsigned char byte) {
    if ((byte & 0xC0) != 0x80) {
        // A broken character is dropped; the byte starts afresh.
        state_ = State::Ground;
        ground(byte);
        return;
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    if (--utf8Remaining_ > 0) return;
    state_ = State::Ground;
    bool valid = codePoint_ >= utf8Minimum_ && codePoint_ <= 0x10FFFF &&
                 !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
    if (valid) character(codePoint_);
}

void KeyDecoder::character(char32_t codePoint) {
    // xterm's default Alt sets the eighth bit of the key and sends the
    // result as a character: Alt+1 is U+00B1. No text field takes these.
    if (codePoint >= MetaDigit1 && codePoint <= MetaDigit8) {
        emitExtended(static_cast<unsigned char>(ScanAlt1 + (codePoint - MetaDigit1)));
        return;
    }
    // Only the upper half of the code page is typed as characters: the
    // pictures of 01h-1Fh and 7Fh would read as control keys. Any other
    // character still arrives, as a key no field can take, so that the
    // field can say so.
    constexpr char32_t LastControl = 0x9F;  // C1 controls are no characters
    if (codePoint <= LastControl) return;
    int byteCode = cp437FromUnicode(codePoint);
    if (byteCode >= 0x80)
        emit(static_cast<unsigned char>(byteCode));
    else
        emitExtended(ScanNoCharacter);
}

void KeyDecoder::setSingleByteCharset(const SingleByteCharset* table) {
    singleByte_ = table;
}
