#include "platform/posix/terminal_keys.h"

#include <unistd.h>

#include <algorithm>

namespace qelm::platform::posix {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kDel = 0x7F;
constexpr unsigned kLargestParameter = 1000;

constexpr KeyEvent kBackspace = {kVkBack, '\b', false};
constexpr KeyEvent kEnter = {kVkReturn, '\r', false};
constexpr KeyEvent kEscape = {kVkEscape, '\x1b', false};
constexpr KeyEvent kCtrlC = {'C', '\x03', true};

bool Is(unsigned char byte, unsigned char terminal_character) {
  return terminal_character != _POSIX_VDISABLE && byte == terminal_character;
}

std::optional<KeyEvent> Move(std::uint16_t virtual_key) {
  return KeyEvent{virtual_key, '\0', false};
}

}  // namespace

std::optional<KeyEvent> TerminalKeyDecoder::Take(unsigned char byte) {
  switch (state_) {
    case State::kText:
      if (byte == kEsc) {
        state_ = State::kEscape;
        return std::nullopt;
      }
      return Key(byte);
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        state_ = State::kSequence;
        parameter_ = 0;
        parameter_ended_ = false;
        unknown_ = false;
        return std::nullopt;
      }
      // The first of two ESCs is the Esc key; the second may begin a sequence.
      if (byte == kEsc) return kEscape;
      // ESC before a key is how terminals send Alt with it; Alt changes nothing.
      state_ = State::kText;
      return Key(byte);
    case State::kSequence:
      if (byte >= '0' && byte <= '9') {
        if (!parameter_ended_) {
          parameter_ = std::min(parameter_ * 10 + (byte - '0'), kLargestParameter);
        }
      } else if (byte == ';') {
        parameter_ended_ = true;
      } else if (byte >= 0x20 && byte <= 0x3F) {
        unknown_ = true;  // no key sends such a sequence
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kText;
        return EndSequence(byte);
      } else {
        // Not part of a sequence: what was begun is dropped, the byte counts.
        state_ = State::kText;
        return Take(byte);
      }
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<KeyEvent> TerminalKeyDecoder::Pause() {
  const State ended = state_;
  state_ = State::kText;
  if (ended == State::kEscape) return kEscape;
  return std::nullopt;
}

KeyEvent TerminalKeyDecoder::Key(unsigned char byte) const {
  const char character = static_cast<char>(byte);
  if (Is(byte, characters_.erase) || byte == kDel || byte == '\b') return kBackspace;
  if (Is(byte, characters_.kill)) return kEscape;
  if (Is(byte, characters_.interrupt)) return kCtrlC;
  if (byte == '\r' || byte == '\n') return kEnter;
  if (byte == '\t') return {kVkTab, character, false};
  if (byte == kEsc) return kEscape;
  if (byte >= 1 && byte <= 26) return {static_cast<std::uint16_t>('A' + byte - 1), character, true};
  if (byte < 0x20) return {0, character, true};  // Ctrl with a key other than a letter
  if (byte == ' ') return {kVkSpace, character, false};
  if (byte >= 'a' && byte <= 'z') {
    return {static_cast<std::uint16_t>(byte - 'a' + 'A'), character, false};
  }
  if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return {byte, character, false};
  // Punctuation and bytes beyond ASCII: the character alone, for the key that
  // gave it is not known.
  return {0, character, false};
}

std::optional<KeyEvent> TerminalKeyDecoder::EndSequence(unsigned char final_byte) const {
  if (unknown_) return std::nullopt;
  switch (final_byte) {
    case 'D':
      return Move(kVkLeft);
    case 'C':
      return Move(kVkRight);
    case 'H':
      return Move(kVkHome);
    case 'F':
      return Move(kVkEnd);
    case '~':
      if (parameter_ == 1 || parameter_ == 7) return Move(kVkHome);
      if (parameter_ == 4 || parameter_ == 8) return Move(kVkEnd);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace qelm::platform::posix
