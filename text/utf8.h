#ifndef QELM_TEXT_UTF8_H_
#define QELM_TEXT_UTF8_H_

#include "text/short_string.h"

namespace qelm {

// `text` with each byte that is no part of a valid UTF-8 character replaced by
// `replacement`: a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a value past U+10FFFF. Valid characters, NUL included, stay.
ShortString WithInvalidUtf8Replaced(ShortString text, char replacement);

}  // namespace qelm

#endif  // QELM_TEXT_UTF8_H_
