#ifndef QELM_RUNTIME_ENVIRONMENT_H_
#define QELM_RUNTIME_ENVIRONMENT_H_

#include <string_view>

namespace qelm {

// The whole value of the first environment variable whose name matches `name`
// in any ASCII letter case; empty when there is none. Whole, so that a search
// list made from it can tell where the 255-character limit cuts it.
std::string_view EnvValue(std::string_view name);

}  // namespace qelm

#endif  // QELM_RUNTIME_ENVIRONMENT_H_
