#ifndef QELM_DRIVER_RUN_SEQUENCE_H_
#define QELM_DRIVER_RUN_SEQUENCE_H_

#include <string_view>

namespace qelm {

// Acquires and conditions the key, keys the cipher, and encrypts or decrypts
// the input named by `argument` by its extension, reporting each step on the
// console.
void RunSequence(std::string_view argument);

}  // namespace qelm

#endif  // QELM_DRIVER_RUN_SEQUENCE_H_
