#ifndef QELM_TEXT_LINE_EDITOR_H_
#define QELM_TEXT_LINE_EDITOR_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/short_string.h"

namespace qelm {

// One key press as the keyboard reports it: the key's virtual-key code (the
// Windows numbering), the character it produces (0 for none) and whether Ctrl
// was held. Keys are told apart by their virtual-key code, never by the
// character, so that the same keystrokes edit the same way on every platform.
struct KeyEvent {
  std::uint16_t virtual_key;
  char character;
  bool ctrl;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

inline constexpr std::uint16_t kVkBack = 0x08;
inline constexpr std::uint16_t kVkReturn = 0x0D;
inline constexpr std::uint16_t kVkEscape = 0x1B;
inline constexpr std::uint16_t kVkEnd = 0x23;
inline constexpr std::uint16_t kVkHome = 0x24;
inline constexpr std::uint16_t kVkLeft = 0x25;
inline constexpr std::uint16_t kVkRight = 0x27;
// Letter keys have their upper-case letter as code: Ctrl+S is {'S', 0x13, true}.

// How the bytes of the keys make characters: one byte each (a code page), or
// UTF-8, where a character of two to four bytes arrives as that many keys.
enum class CharacterSet { kBytes, kUtf8 };

// The pass-phrase line: nothing is shown, Backspace (or Ctrl+S) removes the
// last character when the cursor stands after it, Esc (or Ctrl+Y) clears the
// line, Ctrl+Z is ignored, Left, Right, Home and End move the cursor within the
// text, a character typed inside the text replaces the one at the cursor, and
// keys that would make the line longer than its limit are ignored. Each acts
// on whole characters, so that the limit never cuts one in two; the line is
// the bytes typed, also those of a character left incomplete.
class LineEditor final {
 public:
  explicit LineEditor(std::size_t max_length, CharacterSet characters = CharacterSet::kBytes)
      : max_length_(max_length), characters_(characters) {}

  // Applies one key; false once Enter has ended the line.
  bool Apply(const KeyEvent& key);
  const ShortString& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }

 private:
  void Type(char byte);
  // Puts the bytes of a character begun and not completed as they came.
  void EndBegunCharacter();
  void Put(std::string_view character);
  std::size_t CharacterLength(std::size_t at) const;
  std::size_t PreviousCharacter(std::size_t at) const;

  std::size_t max_length_;
  CharacterSet characters_;
  ShortString text_;
  std::size_t cursor_ = 0;
  // The bytes of a UTF-8 character so far, and how many it takes.
  char begun_[4] = {};
  std::size_t begun_length_ = 0;
  std::size_t begun_needs_ = 0;
};

}  // namespace qelm

#endif  // QELM_TEXT_LINE_EDITOR_H_
