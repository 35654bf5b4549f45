#pragma once
// Bytes as one number whose order is that of the bytes, on a host of any
// byte order: sorts compare eight or four bytes in one step.

#include <cstddef>
#include <cstdint>

namespace dospath {

// The bytes at `bytes`, the first the highest (the compilers make it one
// load and a byte swap).
template <typename Word>
Word orderedWord(const void* bytes) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    Word value = 0;
    for (std::size_t i = 0; i < sizeof(Word); ++i) value = static_cast<Word>(value << 8 | b[i]);
    return value;
}

}  // namespace dospath
