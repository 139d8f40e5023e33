#include "text/line_editor.h"

namespace qelm {

bool LineEditor::Apply(const KeyEvent& key) {
  const bool ctrl_letter = key.ctrl && key.virtual_key >= 'A' && key.virtual_key <= 'Z';
  if (key.virtual_key == kVkReturn) return false;
  if (key.virtual_key == kVkBack || (ctrl_letter && key.virtual_key == 'S')) {
    if (cursor_ == text_.size() && cursor_ > 0) {
      text_.PopBack();
      --cursor_;
    }
  } else if (key.virtual_key == kVkEscape || (ctrl_letter && key.virtual_key == 'Y')) {
    text_ = "";
    cursor_ = 0;
  } else if (ctrl_letter && key.virtual_key == 'Z') {
    // ignored: it would end the input on some consoles
  } else if (key.virtual_key == kVkLeft) {
    if (cursor_ > 0) --cursor_;
  } else if (key.virtual_key == kVkRight) {
    if (cursor_ < text_.size()) ++cursor_;
  } else if (key.virtual_key == kVkHome) {
    cursor_ = 0;
  } else if (key.virtual_key == kVkEnd) {
    cursor_ = text_.size();
  } else if (key.character != '\0') {
    Put(key.character);
  }
  return true;
}

void LineEditor::Put(char c) {
  if (cursor_ < text_.size()) {
    text_[cursor_++] = c;
  } else if (text_.size() < max_length_ && text_.size() < ShortString::Capacity) {
    text_ += c;
    ++cursor_;
  }
}

}  // namespace qelm
