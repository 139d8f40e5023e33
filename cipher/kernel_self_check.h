#ifndef QELM_CIPHER_KERNEL_SELF_CHECK_H_
#define QELM_CIPHER_KERNEL_SELF_CHECK_H_

#include "cipher/cbc_kernels.h"

namespace qelm::blowfish {

// Whether `decrypt` decrypts a fixed buffer exactly as the portable kernel
// does, chain included. A kernel built for particular instructions runs it
// before its first use, so that a processor or compiler fault falls back to
// the portable kernel rather than corrupting a file. It takes microseconds.
bool DecryptsLikePortable(CbcLoop decrypt);

}  // namespace qelm::blowfish

#endif  // QELM_CIPHER_KERNEL_SELF_CHECK_H_
