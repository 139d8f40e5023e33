#ifndef QELM_SUPPORT_ENVIRONMENT_H_
#define QELM_SUPPORT_ENVIRONMENT_H_

#include "support/short_string.h"

namespace qelm {

// The value of the first environment variable whose name matches `name` in
// any ASCII letter case; empty when there is none.
ShortString EnvValue(const ShortString& name);

}  // namespace qelm

#endif  // QELM_SUPPORT_ENVIRONMENT_H_
