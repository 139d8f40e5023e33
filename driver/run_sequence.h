#ifndef QELM_DRIVER_RUN_SEQUENCE_H_
#define QELM_DRIVER_RUN_SEQUENCE_H_

#include "support/short_string.h"

namespace qelm {

// Acquires and conditions the key, keys the cipher, and encrypts or decrypts
// the input by its extension, reporting each step on the console.
void RunSequence(const ShortString& input_name);

}  // namespace qelm

#endif  // QELM_DRIVER_RUN_SEQUENCE_H_
