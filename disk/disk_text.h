#pragma once
// The small text helpers the disk readers share.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// printf-style formatting into a line of the report.
template <typename... Values>
std::string formatLine(const char* pattern, Values... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

inline std::string trimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Atari bytes as text: anything but printable ASCII becomes '?'.
std::string atariText(const std::uint8_t* bytes, std::size_t count);
