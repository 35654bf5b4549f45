#pragma once
// Turns the bytes a terminal sends into the key bytes of the PC keyboard: an
// ordinary key is its code page 437 character, an extended key is 0 and then
// its code. No I/O and no clock: the caller reads the terminal, feeds the
// bytes in, and decides when a lone ESC has waited long enough.
//
// Every form common terminals send is accepted whatever TERM says: normal and
// application cursor keys, the VT220 "ESC [ n ~" keys, the Linux console's
// F1-F5, Alt+1..8 as ESC + digit, with the meta bit, or as the characters
// U+00B1..U+00B8 that xterm makes of them; typed characters (UTF-8, or one
// byte each in a single-byte character set) as their code page 437 byte. A modified key (xterm's
// "ESC [ 1 ; m X") is its plain key when the modifier is Shift on the cursor block, as on the PC;
// other modifiers give PC codes of their own that the launcher never uses,
// so those keys are dropped, like every unknown sequence. A character that
// code page 437 lacks is the extended key ScanNoCharacter, which only a
// text field acts on. Nothing of a dropped sequence is ever seen as ESC
// plus letters; ESC and a byte that starts no sequence are two keys.

#include <array>
#include <cstddef>
#include <deque>
#include <string>

// The code point of each byte of a single-byte character set; 0 where the
// byte is no character.
using SingleByteCharset = std::array<char32_t, 256>;

class KeyDecoder {
  public:
    // Bytes 80h-FFh are read in `table` (kept by the caller) instead of as
    // UTF-8; null goes back to UTF-8.
    void setSingleByteCharset(const SingleByteCharset* table);

    void feed(const unsigned char* bytes, std::size_t count);
    void feed(unsigned char byte);

    // The next key byte, or -1 when no whole key has arrived yet. Keys come
    // out in the order they were typed.
    int next();
    bool hasKey() const { return !keys_.empty(); }

    // True while the bytes so far end inside a sequence: the caller waits a
    // short while for the rest and calls flushPendingEscape if none comes.
    bool waitingForMore() const { return state_ != State::Ground; }
    // The wait ran out: a lone ESC is the Escape key; a half sequence is dropped.
    void flushPendingEscape();

  private:
    enum class State { Ground, Escape, Csi, LinuxFunction, Ss3, Utf8 };

    void ground(unsigned char byte);
    void escape(unsigned char byte);
    void csi(unsigned char byte);
    void linuxFunction(unsigned char byte);
    void ss3(unsigned char byte);
    void utf8(unsigned char byte);
    void startUtf8(char32_t bits, int remaining, char32_t minimum);
    void character(char32_t codePoint);

    void finishCsi(unsigned char final);
    void finishSs3(unsigned char final);
    void emit(unsigned char key) { keys_.push_back(key); }
    void emitExtended(unsigned char scan);

    std::deque<unsigned char> keys_;
    State state_ = State::Ground;
    std::string params_;  // parameter and intermediate bytes of the sequence
    bool paramsOverflow_ = false;
    char32_t codePoint_ = 0;
    char32_t utf8Minimum_ = 0;
    int utf8Remaining_ = 0;
    const SingleByteCharset* singleByte_ = nullptr;
};
