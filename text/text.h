#ifndef QELM_TEXT_TEXT_H_
#define QELM_TEXT_TEXT_H_

#include <cstdint>

#include "text/short_string.h"

namespace qelm {

// Upper case for ASCII letters and the umlauts of the IBM PC code pages
// (0x81 ü, 0x84 ä, 0x94 ö); every other byte stays as it is.
char UpCaseChar(char c);
ShortString UpCaseStr(ShortString s);

int Min(int a, int b);

// `text` framed as "----=[ text ]=-" and padded with "-" to the width of the
// console window between its two edge columns, at most 78 characters.
ShortString TitleLine(const ShortString& text, std::uint8_t left_edge, std::uint8_t right_edge);

}  // namespace qelm

#endif  // QELM_TEXT_TEXT_H_
