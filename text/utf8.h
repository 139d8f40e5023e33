#ifndef QELM_TEXT_UTF8_H_
#define QELM_TEXT_UTF8_H_

#include <cstddef>
#include <cstdint>

#include "text/short_string.h"

namespace qelm {

// Whether `byte` continues a UTF-8 character rather than begins one.
bool IsUtf8Continuation(std::uint8_t byte);
// The bytes of the UTF-8 character that `byte` begins; 1 for a byte that
// begins none.
std::size_t Utf8SequenceLength(std::uint8_t byte);

// `text` with each byte that is no part of a valid UTF-8 character replaced by
// `replacement`: a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a value past U+10FFFF. Valid characters, NUL included, stay.
ShortString WithInvalidUtf8Replaced(ShortString text, char replacement);

}  // namespace qelm

#endif  // QELM_TEXT_UTF8_H_
