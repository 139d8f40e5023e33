/*
 * Checks that TerminalKeyDecoder turns raw terminal bytes into the key events a keyboard reports,
 * and that those keys edit a pass phrase through LineEditor as expected. Decode feeds each burst
 * one byte at a time, then calls Pause, as a person's typing pauses between keys. After every
 * pause it also checks that no escape sequence is left pending. The case tables pair bursts with
 * the expected keys or line, under usual, changed or switched-off terminal characters.
 */
#include "platform/posix/terminal_keys.h"

#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qelm {

// Lets gtest show a KeyEvent in failure messages as hex codes with a ctrl mark, rather than as raw
// bytes.
void PrintTo(const KeyEvent& key, std::ostream* os) {
  *os << "{vk 0x" << std::hex << key.virtual_key << ", char 0x"
      << static_cast<int>(static_cast<unsigned char>(key.character)) << std::dec
      << (key.ctrl ? ", ctrl}" : "}");
}

namespace platform::posix {
namespace {

// A terminal as most are set up: DEL erases, Ctrl+U kills, Ctrl+C interrupts.
constexpr TerminalCharacters kUsual = {0x7F, 0x15, 0x03};
// After `stty erase '#' kill '@' intr ^X`.
constexpr TerminalCharacters kChanged = {'#', '@', 0x18};
// With every character switched off, 0x15 and NUL fall through to the plain Ctrl rules instead of
// becoming Esc.
constexpr TerminalCharacters kNone = {_POSIX_VDISABLE, _POSIX_VDISABLE, _POSIX_VDISABLE};

const KeyEvent kBackspace = {kVkBack, '\b', false};
const KeyEvent kEnter = {kVkReturn, '\r', false};
const KeyEvent kEscape = {kVkEscape, '\x1b', false};
const KeyEvent kLeft = {kVkLeft, '\0', false};
const KeyEvent kRight = {kVkRight, '\0', false};
const KeyEvent kHome = {kVkHome, '\0', false};
const KeyEvent kEnd = {kVkEnd, '\0', false};

// The virtual key is the upper-case letter and the character is its control code. For example, 'S'
// gives 0x53 and 0x13.
KeyEvent Ctrl(char letter) {
  return {static_cast<std::uint16_t>(letter), static_cast<char>(letter - 'A' + 1), true};
}

// The keys the bytes give when the terminal pauses after each burst, as a
// person's typing does between keys.
std::vector<KeyEvent> Decode(const std::vector<std::string>& bursts,
                             TerminalCharacters characters = kUsual) {
  TerminalKeyDecoder decoder(characters);
  std::vector<KeyEvent> keys;
  for (const std::string& burst : bursts) {
    for (const char byte : burst) {
      // The cast keeps bytes such as 0xE4 from turning negative where char is signed.
      if (const auto key = decoder.Take(static_cast<unsigned char>(byte))) keys.push_back(*key);
    }
    // The pause ends a lone ESC or a cut sequence. So nothing may stay pending once it returns.
    if (const auto key = decoder.Pause()) keys.push_back(*key);
    EXPECT_FALSE(decoder.Pending());
  }
  return keys;
}

TEST(TerminalKeyDecoderTest, KeysFromBytes) {
  struct Case {
    const char* what;
    std::vector<std::string> bursts;
    std::vector<KeyEvent> keys;
    TerminalCharacters characters = kUsual;
  };
  const std::vector<Case> cases = {
      {"letters, digits, blank", {"aZ5 "},
       {{'A', 'a', false}, {'Z', 'Z', false}, {'5', '5', false}, {kVkSpace, ' ', false}}},
      // The codes of End, Home, Left and Right are those of "#$%'".
      {"punctuation is no movement key", {"#$%'"},
       {{0, '#', false}, {0, '$', false}, {0, '%', false}, {0, '\'', false}}},
      {"bytes beyond ASCII", {"\xe4\xff"}, {{0, '\xe4', false}, {0, '\xff', false}}},
      {"DEL and Ctrl+H are Backspace", {"\x7f\x08"}, {kBackspace, kBackspace}},
      {"CR and LF are Enter", {"\r\n"}, {kEnter, kEnter}},
      {"Tab", {"\t"}, {{kVkTab, '\t', false}}},
      {"control bytes are Ctrl with a letter", {"\x01\x13\x19\x1a"},
       {Ctrl('A'), Ctrl('S'), Ctrl('Y'), Ctrl('Z')}},
      {"the interrupt character is Ctrl+C", {"\x03"}, {Ctrl('C')}},
      {"Ctrl with a key other than a letter", {std::string("\0\x1c", 2)},
       {{0, '\0', true}, {0, '\x1c', true}}},
      {"the kill character is Esc", {"\x15"}, {kEscape}},
      {"changed erase, kill and interrupt characters", {"#@\x18\x7f\x15\x03"},
       {kBackspace, kEscape, Ctrl('C'), kBackspace, Ctrl('U'), Ctrl('C')}, kChanged},
      {"no characters set", {std::string("\0\x15", 2)}, {{0, '\0', true}, Ctrl('U')}, kNone},
      {"a lone ESC is Esc once the terminal pauses", {"a\x1b", "b"},
       {{'A', 'a', false}, kEscape, {'B', 'b', false}}},
      {"two ESCs are two Esc keys", {"\x1b\x1b"}, {kEscape, kEscape}},
      {"ESC before a key is Alt with it", {"\x1bx\x1b\r"}, {{'X', 'x', false}, kEnter}},
      {"cursor keys", {"\x1b[D\x1b[C\x1b[H\x1b[F"}, {kLeft, kRight, kHome, kEnd}},
      {"cursor keys in application mode", {"\x1bOD\x1bOC\x1bOH\x1bOF"},
       {kLeft, kRight, kHome, kEnd}},
      {"Home and End as numbered keys", {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
       {kHome, kEnd, kHome, kEnd}},
      {"with Ctrl or Shift", {"\x1b[1;5D\x1b[1;2H\x1b[4;5~"}, {kLeft, kHome, kEnd}},
      {"unknown sequences are dropped whole",
       {"\x1b[A\x1b[3~\x1b[15~\x1bOP\x1b[?25h\x1b[11;4~\x1b[200~\x1b[ D"}, {}},
      {"a number too large for any key", {"\x1b[99999999999999991~x"}, {{'X', 'x', false}}},
      {"a sequence cut by a pause is dropped", {"\x1b[1", "~"}, {{0, '~', false}}},
      {"a sequence cut by a control byte", {"\x1b[1\r\x1b[2\x1b[D"}, {kEnter, kLeft}},
  };
  for (const Case& c : cases) {
    // Names the failing case in the messages of the check below.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.bursts, c.characters), c.keys);
  }
}

// ESC and '[' each yield nothing and leave the decoder pending. 'D' completes Left, after which a
// pause has nothing left to end.
TEST(TerminalKeyDecoderTest, EscWaitsForWhatFollows) {
  TerminalKeyDecoder decoder(kUsual);
  EXPECT_EQ(decoder.Take(0x1b), std::nullopt);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Take('['), std::nullopt);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Take('D'), kLeft);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.Pause(), std::nullopt);
}

// The pass phrase that terminal bytes give through the line editor.
TEST(TerminalKeyDecoderTest, EditsThePassPhrase) {
  struct Case {
    const char* what;
    std::vector<std::string> bursts;
    std::string line;
    TerminalCharacters characters = kUsual;
  };
  // Typed characters overwrite at the cursor. In the Home, Right, End case, "abcd" then Home and X
  // gives "Xbcd". Right and Y give "XbYd", and End and e give "XbYde". Each later Home or End
  // followed by a digit replaces the first character or appends, ending at "5bYde246".
  const std::vector<Case> cases = {
      {"Backspace family", {"abcd\x7fx\x08y\x13z\r"}, "abcz"},
      {"the terminal's erase character", {"abc#d\r"}, "abd", kChanged},
      {"Esc alone", {"abc\x1b", "xy\r"}, "xy"},
      {"Ctrl+Y and the kill character", {"abc\x19xy\x15z\r"}, "z"},
      {"the terminal's kill character", {"abc@xy\r"}, "xy", kChanged},
      {"Left then a character", {"abc\x1b[DX\r"}, "abX"},
      {"Home, Right, End",
       {"abcd\x1b[HX\x1b[CY\x1b[Fe\x1bOH1\x1bOF2\x1b[1~3\x1b[4~4\x1b[7~5\x1b[8~6\r"},
       "5bYde246"},
      {"Ctrl+Z is ignored", {"ab\x1a" "c\r"}, "abc"},
      {"unknown sequences type nothing", {"a\x1b[A\x1b[3~\x1bOQb\r"}, "ab"},
      {"LF ends the line too", {"ab\ncd\r"}, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The limit of 254 is longer than any line here, so truncation plays no part.
    LineEditor editor(254);
    for (const KeyEvent& key : Decode(c.bursts, c.characters)) {
      // Apply returns false once Enter (CR or LF) ends the line. Keys after it, like "cd" after
      // the LF, are never applied.
      if (!editor.Apply(key)) break;
    }
    EXPECT_EQ(editor.text(), c.line);
  }
}

}  // namespace
}  // namespace platform::posix
}  // namespace qelm
