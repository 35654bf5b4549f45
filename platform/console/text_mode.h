#pragma once
// The text mode the screen keeps: its sixteen colours, its 80x25 size (and
// how wide a terminal may lend it), its cursor shapes. The drawing calls and
// the backends that show their cells both speak in these.

#include <cstdint>

enum Colour : int {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
// A terminal wider than 80 columns lends the screen its columns up to here.
constexpr int MaxScreenColumns = 512;

// Cursor shapes of the video BIOS service: start and end scan lines.
constexpr std::uint16_t CursorHidden = 0x2020;
constexpr std::uint16_t CursorNormal = 0x0607;
