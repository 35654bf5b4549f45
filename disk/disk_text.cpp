// Atari bytes as text, and the entry cells every directory reader fills.
#include "disk/disk_text.h"

#include <cstring>

#include "disk/disk_image.h"

std::string atariText(const std::uint8_t* bytes, std::size_t count) {
    std::string text(count, '?');
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F) text[i] = static_cast<char>(bytes[i]);
    return text;
}

// The cell in place: a tree of thousands of entries makes each without a
// string of its own.
void EntryCells::add(char flag, std::string_view name, std::string_view extension,
                     std::string_view size) {
    char cell[EntryWidth];
    std::memset(cell, ' ', sizeof cell);
    cell[0] = flag;
    name.substr(0, 8).copy(cell + 1, 8);
    extension.substr(0, 3).copy(cell + 10, 3);
    size = size.substr(0, EntryWidth - 15);  // columns 15 to 23, the last blank
    size.copy(cell + EntryWidth - 1 - size.size(), size.size());
    text_.append(cell, sizeof cell);
}
