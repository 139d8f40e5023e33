/*
 * Tests the pass-phrase editor by feeding it key events and comparing the line it ends with. The
 * helpers build events as a keyboard reports them: a character with its upper-case letter as key
 * code, a bare key with no character, or a Ctrl letter with its control code. Edit appends Enter
 * and one key more, so every case also checks that Enter ends the line. Each table of cases runs
 * in byte mode unless UTF-8 is asked for.
 */
#include "text/line_editor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qelm {
namespace {

// Other bytes are cast to a code as they are; none of those typed here matches an editing key's
// code, so they all reach the editor as characters.
KeyEvent Char(char c) {
  const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return {static_cast<std::uint16_t>(upper), c, false};
}
KeyEvent Key(std::uint16_t virtual_key) { return {virtual_key, '\0', false}; }
// The letter must be upper case: Ctrl('S') gives {'S', 0x13, true}, and 'S' minus 'A' plus 1 is
// the control code.
KeyEvent Ctrl(char letter) {
  return {static_cast<std::uint16_t>(letter), static_cast<char>(letter - 'A' + 1), true};
}

std::vector<KeyEvent> Typed(const std::string& text) {
  std::vector<KeyEvent> keys;
  for (const char c : text) keys.push_back(Char(c));
  return keys;
}

// `a` is taken by value, so both operands are left as they were and the sum can be built inline in
// a case.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The line the keys give, Enter appended; keys after Enter must not count.
std::string Edit(const std::vector<KeyEvent>& keys, std::size_t max_length = 254,
                 CharacterSet characters = CharacterSet::kBytes) {
  LineEditor editor(max_length, characters);
  // The '!' after Enter would show at the line's end if the loop went on past the false from
  // Apply.
  for (const KeyEvent& key : keys + std::vector<KeyEvent>{Key(kVkReturn), Char('!')}) {
    if (!editor.Apply(key)) break;
  }
  return std::string(editor.text().view());
}

TEST(LineEditorTest, EditingKeys) {
  struct Case {
    const char* what;
    std::vector<KeyEvent> keys;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"plain text", Typed("secret"), "secret"},
      {"Backspace at the end", Typed("abc") + std::vector{Key(kVkBack)}, "ab"},
      {"Ctrl+S as Backspace", Typed("abc") + std::vector{Ctrl('S')}, "ab"},
      {"Backspace on nothing", {Key(kVkBack), Char('x')}, "x"},
      {"Backspace inside the text does nothing",
       Typed("abc") + std::vector{Key(kVkLeft), Key(kVkBack)}, "abc"},
      {"Esc clears", Typed("abc") + std::vector{Key(kVkEscape)} + Typed("xy"), "xy"},
      {"Ctrl+Y clears", Typed("abc") + std::vector{Ctrl('Y')} + Typed("xy"), "xy"},
      {"Ctrl+Z is ignored", Typed("ab") + std::vector{Ctrl('Z')} + Typed("c"), "abc"},
      {"Left then a character overwrites", Typed("abc") + std::vector{Key(kVkLeft)} + Typed("X"),
       "abX"},
      {"Home overwrites from the start", Typed("abc") + std::vector{Key(kVkHome)} + Typed("XY"),
       "XYc"},
      {"End returns to the end",
       Typed("abc") + std::vector{Key(kVkHome), Key(kVkEnd)} + Typed("d"), "abcd"},
      {"Right stops at the end",
       Typed("ab") + std::vector{Key(kVkHome), Key(kVkRight), Key(kVkRight), Key(kVkRight)} +
           Typed("c"),
       "abc"},
      {"Left stops at the start", Typed("ab") + std::vector{Key(kVkLeft), Key(kVkLeft),
                                                            Key(kVkLeft)} + Typed("X"),
       "Xb"},
      {"overwrite past the end appends",
       Typed("ab") + std::vector{Key(kVkLeft)} + Typed("XYZ"), "aXYZ"},
      {"other control characters are text", {Ctrl('A'), Char('b')}, "\x01" "b"},
      {"keys without a character add nothing", {Key(0x10), Char('a'), Key(0x70)}, "a"},
      {"decided by key, not character", {KeyEvent{kVkBack, 'q', false}, Char('a')}, "a"},
  };
  // SCOPED_TRACE names the case in any failure, since all cases share one EXPECT_EQ.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Edit(c.keys), c.line);
  }
}

TEST(LineEditorTest, KeepsAtMostTheLimit) {
  // At the default limit of 254, the last 46 of the 300 keys are ignored, not wrapped over the
  // start.
  EXPECT_EQ(Edit(Typed(std::string(300, 'p'))), std::string(254, 'p'));
  EXPECT_EQ(Edit(Typed("abcd"), 3), "abc");
  // At the limit a character inside the text still replaces.
  EXPECT_EQ(Edit(Typed("abcd") + std::vector{Key(kVkHome)} + Typed("X"), 3), "Xbc");
}

// In UTF-8 a character of two to four bytes arrives as that many keys; the
// editing keys take it whole, and the line is the bytes typed.
TEST(LineEditorTest, Utf8CharactersWhole) {
  const std::string e = "\xC3\xA9";           // two bytes
  const std::string euro = "\xE2\x82\xAC";     // three
  const std::string clef = "\xF0\x9D\x84\x9E";  // four
  const std::vector<KeyEvent> left = {Key(kVkLeft)};
  const std::vector<KeyEvent> back = {Key(kVkBack)};
  struct Case {
    const char* what;
    std::vector<KeyEvent> keys;
    std::string line;
  };
  // Cut short: Backspace first puts the lone 0xC3 as a byte, then erases it as a character of one
  // byte, since no continuation follows it; the two bytes of the three-byte start are put only
  // when Enter ends the line.
  const std::vector<Case> cases = {
      {"Backspace takes each whole", Typed("a" + e + euro + clef) + back + back + back, "a"},
      {"Left and Right step over each",
       Typed(e + euro + clef) + left + left + left + std::vector{Key(kVkRight)} + Typed("x"),
       e + "x" + clef},
      {"a short character over a long one", Typed("a" + clef + "b") + left + left + Typed("c"),
       "acb"},
      {"a long character over a short one", Typed("abc") + left + left + Typed(clef),
       "a" + clef + "c"},
      {"End after Home", Typed(euro + "b") + std::vector{Key(kVkHome), Key(kVkEnd)} + back,
       euro},
      {"a character cut short keeps its bytes", Typed("a\xC3") + back + Typed("\xE2\x82"),
       "a\xE2\x82"},
      {"stray bytes are characters of their own", Typed(e + "\xA9\xFF") + back + back,
       e},
      {"a byte that begins none after a begun one", Typed("\xC3x") + back, "\xC3"},
  };
  // The same tables as above, but in UTF-8, where a lead byte makes Type wait for its
  // continuations.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Edit(c.keys, 254, CharacterSet::kUtf8), c.line);
  }
  // A code page's bytes are characters each.
  EXPECT_EQ(Edit(Typed("pass" + e) + back + Typed("e")), "pass\xC3" "e");
}

TEST(LineEditorTest, Utf8LimitCutsNoCharacter) {
  const std::string e = "\xC3\xA9";
  // The second byte completes the character, and 253 + 2 exceeds 254, so Put drops the whole
  // character, not its last byte alone.
  EXPECT_EQ(Edit(Typed(std::string(253, 'p') + e), 254, CharacterSet::kUtf8),
            std::string(253, 'p'));
  // 252 + 2 is exactly 254 and fits; the next character would make 256 and is dropped whole.
  EXPECT_EQ(Edit(Typed(std::string(252, 'p') + e + e), 254, CharacterSet::kUtf8),
            std::string(252, 'p') + e);
  // Typed over at the limit only where the new character fits.
  EXPECT_EQ(Edit(Typed(std::string(254, 'p')) + std::vector{Key(kVkHome)} + Typed(e + "x"), 254,
                 CharacterSet::kUtf8),
            "x" + std::string(253, 'p'));
}

TEST(LineEditorTest, EnterEndsTheLine) {
  LineEditor editor(254);
  EXPECT_TRUE(editor.Apply(Char('a')));
  // Apply returns false for Enter and leaves the text as typed.
  EXPECT_FALSE(editor.Apply(Key(kVkReturn)));
  // The template operator== compares the ShortString with the literal through their views.
  EXPECT_EQ(editor.text(), "a");
}

}  // namespace
}  // namespace qelm
