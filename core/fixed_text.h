#pragma once
// A text of at most N code page 437 characters, held in place. Assigning or
// appending more keeps the first characters and drops the rest, silently:
// every text field of the launcher follows this one rule.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
class Text {
  public:
    static constexpr std::size_t capacity = N;

    Text() = default;
    Text(std::string_view s) { assign(s); }  // NOLINT: texts convert freely, as in the program
    Text(const char* s) { assign(s); }       // NOLINT

    template <std::size_t M>
    Text(const Text<M>& other) {  // NOLINT
        assign(other.view());
    }

    Text& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    Text& operator=(const char* s) {
        assign(s);
        return *this;
    }
    template <std::size_t M>
    Text& operator=(const Text<M>& other) {
        assign(other.view());
        return *this;
    }

    void assign(std::string_view s) {
        std::size_t n = s.size() < N ? s.size() : N;
        if (n) std::memmove(data_, s.data(), n);  // s may be a view of this very text
        length_ = static_cast<std::uint16_t>(n);
    }

    Text& append(std::string_view s) {
        std::size_t room = N - length_;
        std::size_t n = s.size() < room ? s.size() : room;
        if (n) std::memmove(data_ + length_, s.data(), n);
        length_ = static_cast<std::uint16_t>(length_ + n);
        return *this;
    }
    Text& append(char c) { return append(std::string_view(&c, 1)); }
    Text& operator+=(std::string_view s) { return append(s); }
    Text& operator+=(char c) { return append(c); }

    std::string_view view() const { return std::string_view(data_, length_); }
    operator std::string_view() const { return view(); }  // NOLINT
    std::string str() const { return std::string(view()); }

    std::size_t size() const { return length_; }
    std::size_t length() const { return length_; }
    bool empty() const { return length_ == 0; }
    void clear() { length_ = 0; }

    // Zero-based, like std::string; a position past the end reads as NUL.
    char operator[](std::size_t i) const { return i < length_ ? data_[i] : '\0'; }
    unsigned char byte(std::size_t i) const { return static_cast<unsigned char>((*this)[i]); }
    char back() const { return length_ ? data_[length_ - 1] : '\0'; }

    // The first n characters, or the whole text when it is shorter.
    std::string_view first(std::size_t n) const { return view().substr(0, n); }
    // The last n characters, or the whole text when it is shorter.
    std::string_view last(std::size_t n) const {
        return n >= length_ ? view() : view().substr(length_ - n);
    }

    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const Text& a, const char* b) { return a.view() == std::string_view(b); }
    template <std::size_t M>
    friend bool operator==(const Text& a, const Text<M>& b) {
        return a.view() == b.view();
    }

  private:
    char data_[N] = {};
    std::uint16_t length_ = 0;
};
