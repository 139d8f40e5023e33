#ifndef QELM_PLATFORM_POSIX_TERMINAL_KEYS_H_
#define QELM_PLATFORM_POSIX_TERMINAL_KEYS_H_

#include <optional>

#include "text/line_editor.h"

namespace qelm::platform::posix {

inline constexpr std::uint16_t kVkTab = 0x09;
inline constexpr std::uint16_t kVkSpace = 0x20;

// The editing characters a user has set on the terminal (stty erase, kill,
// intr); _POSIX_VDISABLE for one that is switched off.
struct TerminalCharacters {
  unsigned char erase;
  unsigned char kill;
  unsigned char interrupt;
};

// Turns the bytes a terminal in raw mode sends into the key events a keyboard
// reports, so that the same keys edit the pass phrase the same way everywhere:
// DEL and Ctrl+H are Backspace, CR and LF Enter, the terminal's erase and kill
// characters Backspace and Esc, its interrupt character Ctrl+C, and the escape
// sequences of the cursor keys Left, Right, Home and End. Other escape
// sequences are dropped whole, so that no part of them becomes pass phrase.
// ESC is also the first byte of those sequences: a lone ESC is the Esc key
// only once the terminal has paused after it.
class TerminalKeyDecoder final {
 public:
  explicit TerminalKeyDecoder(TerminalCharacters characters) : characters_(characters) {}

  // The key that `byte` completes, if any.
  std::optional<KeyEvent> Take(unsigned char byte);
  // Whether an escape sequence has begun and waits for more bytes.
  bool Pending() const { return state_ != State::kText; }
  // The terminal sent nothing more for a while: a begun sequence ends here.
  std::optional<KeyEvent> Pause();

 private:
  enum class State { kText, kEscape, kSequence };

  KeyEvent Key(unsigned char byte) const;
  std::optional<KeyEvent> EndSequence(unsigned char final_byte) const;

  TerminalCharacters characters_;
  State state_ = State::kText;
  // The sequence's first parameter; the sequence is unknown when it holds
  // more than numbers separated by ";".
  unsigned parameter_ = 0;
  bool parameter_ended_ = false;
  bool unknown_ = false;
};

}  // namespace qelm::platform::posix

#endif  // QELM_PLATFORM_POSIX_TERMINAL_KEYS_H_
