#pragma once
// The keyboard, one byte per read as the BIOS gives it: an ordinary key is
// its character; an extended key is 0 and then its code on the next read.

#include <cstdint>

constexpr unsigned char KeyBackspace = 0x08;
constexpr unsigned char KeyEnter = 0x0D;
constexpr unsigned char KeyEscape = 0x1B;
constexpr unsigned char KeyExtended = 0x00;
constexpr unsigned char KeyPound = 0x9C;  // the pound sign of code page 437

// Second codes of the extended keys.
constexpr unsigned char ScanF1 = 0x3B;
constexpr unsigned char ScanF2 = 0x3C;
constexpr unsigned char ScanF3 = 0x3D;
constexpr unsigned char ScanF4 = 0x3E;
constexpr unsigned char ScanF5 = 0x3F;
constexpr unsigned char ScanF10 = 0x44;
constexpr unsigned char ScanHome = 0x47;
constexpr unsigned char ScanUp = 0x48;
constexpr unsigned char ScanPgUp = 0x49;
constexpr unsigned char ScanLeft = 0x4B;
constexpr unsigned char ScanRight = 0x4D;
constexpr unsigned char ScanEnd = 0x4F;
constexpr unsigned char ScanDown = 0x50;
constexpr unsigned char ScanPgDn = 0x51;
constexpr unsigned char ScanAlt1 = 0x78;  // Alt+1 to Alt+8 are 78h to 7Fh
constexpr unsigned char ScanAlt8 = 0x7F;
// A typed character that code page 437 lacks: no PC key gives this code,
// so only a text field acts on it, refusing it with the bell.
constexpr unsigned char ScanNoCharacter = 0xFF;

// Waits for a key; the screen is brought up to date first.
unsigned char readKey();

// Milliseconds on a steady clock, for a key whose meaning depends on the
// pause before it. Tests give a clock of their own; null is the real one.
std::int64_t keyClockMilliseconds();
void setKeyClock(std::int64_t (*clock)());
