#ifndef QELM_TEXT_SHORT_STRING_H_
#define QELM_TEXT_SHORT_STRING_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qelm {

// A byte string of at most 255 bytes held inline. Every name, path, key and
// message of the program is one: whatever would grow past the capacity is cut
// there, which is where the program's 255-character limits come from. Any byte
// value, NUL included, may occur inside.
class ShortString {
 public:
  static constexpr std::size_t Capacity = 255;

  constexpr ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: implicit by design
  ShortString(const char* text) : ShortString(std::string_view(text)) {}
  ShortString(const std::string& text) : ShortString(std::string_view(text)) {}

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return bytes_; }
  std::string_view view() const { return {bytes_, length_}; }
  operator std::string_view() const { return view(); }  // NOLINT: implicit by design

  char operator[](std::size_t i) const { return bytes_[i]; }
  char& operator[](std::size_t i) { return bytes_[i]; }
  std::uint8_t Byte(std::size_t i) const { return static_cast<std::uint8_t>(bytes_[i]); }
  char back() const { return bytes_[length_ - 1]; }

  ShortString& Assign(std::string_view text);
  ShortString& operator+=(std::string_view text);
  ShortString& operator+=(char c) { return *this += std::string_view(&c, 1); }

  // The bytes from `pos` on, at most `count` of them.
  ShortString Substr(std::size_t pos, std::size_t count = Capacity) const {
    return view().substr(pos, count);
  }
  void Erase(std::size_t pos, std::size_t count);
  void Truncate(std::size_t new_size) {
    if (new_size < length_) length_ = static_cast<std::uint8_t>(new_size);
  }
  void PopBack() { --length_; }
  void Replace(char from, char to);

  bool StartsWith(std::string_view prefix) const { return view().starts_with(prefix); }
  bool EndsWith(std::string_view suffix) const { return view().ends_with(suffix); }
  bool Contains(char c) const { return view().find(c) != std::string_view::npos; }

  // Whatever reads as bytes: another short string, a view, a literal, a
  // std::string. One template, so that no comparison has two ways to convert.
  template <typename Text>
    requires std::convertible_to<const Text&, std::string_view>
  friend bool operator==(const ShortString& a, const Text& b) {
    return a.view() == std::string_view(b);
  }

 private:
  char bytes_[Capacity] = {};
  std::uint8_t length_ = 0;
};

inline ShortString operator+(ShortString a, std::string_view b) { return a += b; }
inline ShortString operator+(ShortString a, char b) { return a += b; }

}  // namespace qelm

#endif  // QELM_TEXT_SHORT_STRING_H_
