/*
 * Upper-cases ASCII letters and three code-page umlauts, and builds a dash-padded title line whose
 * width follows the console edges, capped at 78.
 */
#include "text/text.h"

namespace qelm {

char UpCaseChar(char c) {
  // The cast makes bytes from 0x80 up match these cases even where char is signed.
  switch (static_cast<unsigned char>(c)) {
    case 0x81: return static_cast<char>(0x9A);
    case 0x84: return static_cast<char>(0x8E);
    case 0x94: return static_cast<char>(0x99);
  }
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

ShortString UpCaseStr(ShortString s) {
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = UpCaseChar(s[i]);
  return s;
}

int Min(int a, int b) { return a < b ? a : b; }

ShortString TitleLine(const ShortString& text, std::uint8_t left_edge, std::uint8_t right_edge) {
  constexpr int kMaxWidth = 78;
  // Held in a byte like the edges: a console one column wide gives 255.
  const auto width = static_cast<std::uint8_t>(Min(right_edge - left_edge - 1, kMaxWidth));
  // The frame is never cut; the padding loop can only lengthen it, so a narrow width still yields
  // the whole frame.
  ShortString line = ShortString("----=[ ") + text + " ]=-";
  while (line.size() < width) line += '-';
  return line;
}

}  // namespace qelm
