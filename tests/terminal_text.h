#ifndef QELM_TESTS_TERMINAL_TEXT_H_
#define QELM_TESTS_TERMINAL_TEXT_H_

// Text a program wrote to a terminal, with its backspaces taken as they act.

#include <string>
#include <vector>

namespace qelm::testing {

// The text as a line editor takes it: a backspace deletes the character
// before it on its line.
inline std::string ApplyErasures(const std::string& text) {
  std::string applied;
  for (const char c : text) {
    if (c != '\b') {
      applied += c;
    } else if (!applied.empty() && applied.back() != '\n') {
      applied.pop_back();
    }
  }
  return applied;
}

// What a terminal shows: a backspace moves the cursor left, a character
// overwrites what stands there; blanks at the end of a line are not seen.
inline std::string Screen(const std::string& text) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (const char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\b') {
      column -= column > 0 ? 1 : 0;
    } else {
      std::string& line = lines.back();
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  std::string screen;
  for (std::string& line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    screen += line + "\n";
  }
  return screen;
}

}  // namespace qelm::testing

#endif  // QELM_TESTS_TERMINAL_TEXT_H_
