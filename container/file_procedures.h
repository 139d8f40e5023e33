#ifndef QELM_CONTAINER_FILE_PROCEDURES_H_
#define QELM_CONTAINER_FILE_PROCEDURES_H_

#include "text/short_string.h"

namespace qelm {

// Both take the cipher that InitCipher keyed and write their output to the
// current directory. An empty `output_name` is filled in with the name
// chosen; a given one is used as it stands. They return only on success: every
// failure ends the run with its message and exit code, and leaves no output
// behind, nor changes a file of the output's name.

// Writes the input's name with the extension ".QELM".
void EncryptFile(const ShortString& input_name, ShortString& output_name);
// Restores the name from the extension kept in the encrypted file.
void DecryptFile(const ShortString& input_name, ShortString& output_name);

}  // namespace qelm

#endif  // QELM_CONTAINER_FILE_PROCEDURES_H_
