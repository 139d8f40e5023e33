#ifndef QELM_FUZZ_INVARIANT_H_
#define QELM_FUZZ_INVARIANT_H_

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qelm::fuzz {

// Reports the invariant the input broke and aborts, so that libFuzzer keeps
// the input. `input` is shown when it is text worth reading.
[[noreturn]] inline void Broken(std::string_view invariant, std::string_view input = {}) {
  std::fprintf(stderr, "Broken: %.*s\n", static_cast<int>(invariant.size()), invariant.data());
  if (!input.empty()) {
    std::fprintf(stderr, "  for \"%.*s\"\n", static_cast<int>(input.size()), input.data());
  }
  std::abort();
}

inline void Check(bool holds, std::string_view invariant, std::string_view input = {}) {
  if (!holds) Broken(invariant, input);
}

}  // namespace qelm::fuzz

#endif  // QELM_FUZZ_INVARIANT_H_
