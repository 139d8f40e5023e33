#include "text/line_editor.h"

#include <algorithm>

#include "text/utf8.h"

namespace qelm {
namespace {

enum class Edit { kNone, kEnter, kErase, kClear, kIgnore, kLeft, kRight, kHome, kEnd };

Edit EditOf(const KeyEvent& key) {
  const bool ctrl_letter = key.ctrl && key.virtual_key >= 'A' && key.virtual_key <= 'Z';
  if (ctrl_letter && key.virtual_key == 'S') return Edit::kErase;
  if (ctrl_letter && key.virtual_key == 'Y') return Edit::kClear;
  // It would end the input on some consoles.
  if (ctrl_letter && key.virtual_key == 'Z') return Edit::kIgnore;
  switch (key.virtual_key) {
    case kVkReturn:
      return Edit::kEnter;
    case kVkBack:
      return Edit::kErase;
    case kVkEscape:
      return Edit::kClear;
    case kVkLeft:
      return Edit::kLeft;
    case kVkRight:
      return Edit::kRight;
    case kVkHome:
      return Edit::kHome;
    case kVkEnd:
      return Edit::kEnd;
    default:
      return Edit::kNone;
  }
}

}  // namespace

bool LineEditor::Apply(const KeyEvent& key) {
  const Edit edit = EditOf(key);
  if (edit == Edit::kNone) {
    if (key.character != '\0') Type(key.character);
    return true;
  }
  EndBegunCharacter();
  switch (edit) {
    case Edit::kEnter:
      return false;
    case Edit::kErase:
      if (cursor_ == text_.size() && cursor_ > 0) {
        cursor_ = PreviousCharacter(cursor_);
        text_.Truncate(cursor_);
      }
      break;
    case Edit::kClear:
      text_ = "";
      cursor_ = 0;
      break;
    case Edit::kLeft:
      cursor_ = PreviousCharacter(cursor_);
      break;
    case Edit::kRight:
      if (cursor_ < text_.size()) cursor_ += CharacterLength(cursor_);
      break;
    case Edit::kHome:
      cursor_ = 0;
      break;
    case Edit::kEnd:
      cursor_ = text_.size();
      break;
    case Edit::kIgnore:
    case Edit::kNone:
      break;
  }
  return true;
}

void LineEditor::Type(char byte) {
  const auto value = static_cast<std::uint8_t>(byte);
  if (begun_length_ > 0 && IsUtf8Continuation(value)) {
    begun_[begun_length_++] = byte;
    if (begun_length_ == begun_needs_) {
      begun_length_ = 0;
      Put({begun_, begun_needs_});
    }
    return;
  }
  EndBegunCharacter();
  const std::size_t needs = characters_ == CharacterSet::kUtf8 ? Utf8SequenceLength(value) : 1;
  if (needs == 1) {
    Put({&byte, 1});
    return;
  }
  begun_[0] = byte;
  begun_length_ = 1;
  begun_needs_ = needs;
}

void LineEditor::EndBegunCharacter() {
  const std::size_t length = begun_length_;
  begun_length_ = 0;
  for (std::size_t i = 0; i < length; ++i) Put({&begun_[i], 1});
}

// Over the end it appends; inside the text it replaces the character at the
// cursor, whatever the two characters' lengths.
void LineEditor::Put(std::string_view character) {
  const std::size_t replaced = cursor_ < text_.size() ? CharacterLength(cursor_) : 0;
  const std::size_t limit = std::min(max_length_, ShortString::Capacity);
  if (text_.size() - replaced + character.size() > limit) return;
  text_.Erase(cursor_, replaced);
  text_ += character;
  char* const line = &text_[0];
  std::rotate(line + cursor_, line + text_.size() - character.size(), line + text_.size());
  cursor_ += character.size();
}

// A byte that does not begin a whole UTF-8 character is a character of its own.
std::size_t LineEditor::CharacterLength(std::size_t at) const {
  if (characters_ == CharacterSet::kBytes) return 1;
  const std::size_t length = Utf8SequenceLength(text_.Byte(at));
  if (at + length > text_.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(text_.Byte(at + i))) return 1;
  }
  return length;
}

// Where the character before `at` begins; 0 at the start. Characters are told
// from the start, so that stray bytes cannot join the character before them.
std::size_t LineEditor::PreviousCharacter(std::size_t at) const {
  std::size_t start = 0;
  for (std::size_t next = 0; next < at; next += CharacterLength(next)) start = next;
  return start;
}

}  // namespace qelm
