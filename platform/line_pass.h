#pragma once
// The lookup's test of a line by its first bytes, and its pass over lines
// that lie whole in a view of the file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The key a lookup looks for at the start of each line. Its first eight
// bytes are tested as one word, so a line that differs early costs one
// comparison and no call.
class LineKey {
  public:
    LineKey(std::string_view key, std::size_t maxChars) : key_(key) {
        // A text stops before its CR, and a 1Ah ends the file: a key
        // holding either begins no line.
        canMatch_ = !key.empty() && key.size() <= maxChars &&
                    key.find_first_of("\r\x1A") == std::string_view::npos;
        unsigned char bytes[8] = {}, ones[8] = {};
        const std::size_t n = key.size() < 8 ? key.size() : 8;
        std::memcpy(bytes, key.data(), n);
        std::memset(ones, 0xFF, n);
        std::memcpy(&prefix_, bytes, 8);
        std::memcpy(&mask_, ones, 8);
    }
    std::size_t size() const { return key_.size(); }
    // Whether the line at `line`, with at least the key's length readable,
    // begins with the key.
    bool begins(const char* line) const {
        return canMatch_ && line[0] == key_[0] && std::memcmp(line, key_.data(), key_.size()) == 0;
    }
    // The same, where at least eight bytes follow `line`.
    bool beginsWide(const char* line) const {
        std::uint64_t word;
        std::memcpy(&word, line, 8);
        return canMatch_ && ((word ^ prefix_) & mask_) == 0 &&
               std::memcmp(line, key_.data(), key_.size()) == 0;
    }

  private:
    std::string_view key_;
    bool canMatch_ = false;
    std::uint64_t prefix_ = 0;
    std::uint64_t mask_ = 0;
};

// The first line, of those that begin at `from` (a line start) or behind it
// in bytes[0, size), that line-by-line reading could find with `key` or
// that it needs more than these bytes to judge: a line whose CR, or the
// byte after it, lies past `size`, or one that a 1Ah cuts. Every line
// passed over fails the key and holds no 1Ah.
std::size_t passWholeLines(const char* bytes, std::size_t size, std::size_t from,
                           const LineKey& key);
