/*
 * Decides once per process whether the native byte-plane kernel is used.
 */
#include "cipher/kernel_self_check.h"
#include "cipher/x86_64/byte_plane_cbc_decrypt.h"
#include "cipher/x86_64/processor_probe.h"

namespace qelm::blowfish {

bool BytePlaneRunsHere() {
  // The && skips the self-check where VBMI is missing.
  static const bool runs =
      HasAvx512Vbmi() && DecryptsLikePortable(BytePlaneCbcDecrypt<native::DecryptGroups>);
  return runs;
}

}  // namespace qelm::blowfish
