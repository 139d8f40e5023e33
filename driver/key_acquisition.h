#ifndef QELM_DRIVER_KEY_ACQUISITION_H_
#define QELM_DRIVER_KEY_ACQUISITION_H_

#include "text/short_string.h"

namespace qelm {

// The name of the key file, after the program's own ("qelm.key" for a
// program file qelm).
ShortString KeyFileName();

// The first line of the key file, at most 255 bytes taken as they stand;
// empty when there is no usable key file. Names the key file on the console
// when it finds one, and warns when others may read or change the one it uses.
ShortString ReadKeyFile();

// Puts the key text into `key`, which the caller holds as a secret: the key
// file's, or else a pass phrase typed without echo. One typed at the keyboard
// to encrypt is typed twice, and the run ends when the two differ: a slip of a
// finger would make a file no one can decrypt.
void AcquireKey(bool encrypting, ShortString& key);

}  // namespace qelm

#endif  // QELM_DRIVER_KEY_ACQUISITION_H_
