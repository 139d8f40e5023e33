#include "container/file_cipher.h"

#include <optional>

namespace qelm {
namespace {

std::optional<BlowfishCbcCrypt> cipher;

}  // namespace

void InitCipher(const ShortString& key) { cipher.emplace(Crypt::Make<BlowfishCbcCrypt>(key)); }

BlowfishCbcCrypt& Cipher() { return *cipher; }

}  // namespace qelm
