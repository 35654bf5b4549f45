#pragma once
// The lookup's scan of a text file and the reading it stands in for: a text
// of at most maxChars tested against the key, then the rest of the line
// skipped. Both give the line found ("" when none) and where the reader was
// left, for tests and fuzz targets that hold the one against the other.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

struct LineFound {
    std::string line;  // "" when no line matched
    std::int32_t position = 0;
    bool atEnd = false;
    bool operator==(const LineFound&) const = default;
};

inline LineFound foundLineByLine(const char* path, std::string_view key, std::size_t maxChars) {
    TextFile f;
    textOpenRead(f, path);
    LineFound found;
    while (!textEof(f)) {
        std::string_view line = textRead(f, maxChars);
        if (!key.empty() && line.size() >= key.size() && line.substr(0, key.size()) == key) {
            found.line = line;
            break;
        }
        if (!textEof(f)) textSkipLine(f);
    }
    found.position = textPosition(f);
    found.atEnd = textEof(f);
    textClose(f);
    return found;
}

inline LineFound foundByScan(const char* path, std::string_view key, std::size_t maxChars) {
    TextFile f;
    textOpenRead(f, path);
    LineFound found;
    found.line = textFindLine(f, key, maxChars);
    found.position = textPosition(f);
    found.atEnd = textEof(f);
    textClose(f);
    return found;
}
