#ifndef QELM_CONTAINER_FILE_CIPHER_H_
#define QELM_CONTAINER_FILE_CIPHER_H_

#include "cipher/blowfish_cbc_crypt.h"
#include "text/short_string.h"

namespace qelm {

// Keys the one cipher of the run with the conditioned key and seeds its IV;
// it serves whichever direction the run takes.
void InitCipher(const ShortString& key);
BlowfishCbcCrypt& Cipher();

}  // namespace qelm

#endif  // QELM_CONTAINER_FILE_CIPHER_H_
