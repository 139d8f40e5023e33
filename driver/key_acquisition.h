#ifndef QELM_DRIVER_KEY_ACQUISITION_H_
#define QELM_DRIVER_KEY_ACQUISITION_H_

#include "support/short_string.h"

namespace qelm {

// The first line of the key file named after the program ("qelm.key" for a
// program file qelm), at most 255 bytes taken as they stand; empty when there
// is no usable key file. Names the key file on the console when it finds one.
ShortString ReadKeyFile();

// The key text: the key file's, or else a pass phrase typed without echo.
ShortString AcquireKey();

}  // namespace qelm

#endif  // QELM_DRIVER_KEY_ACQUISITION_H_
