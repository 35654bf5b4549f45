#pragma once
// Turns the bytes a terminal sends into the key bytes of the PC keyboard: an
// ordinary key is its code page 437 character, an extended key is 0 and then
// its code. No I/O and no clock: the caller reads the terminal, feeds the
// bytes in, and decides when a lone ESC has waited long enough.

#include <cstddef>
#include <deque>
#include <string>

class KeyDecoder {
  public:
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
};
