// Runs that read the same date and time still get IVs of their own.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

// Back to back, many runs fall within one hundredth of a second of another.
TEST_F(EndToEndTest, EveryEncryptionHasAnIVOfItsOwn) {
  constexpr std::size_t kRuns = 200;
  WriteKeyFile("one key for every run", work_);
  WriteFile(work_ / "same.txt", "the same content every time");
  std::set<std::string> ivs;
  for (std::size_t run = 0; run < kRuns; ++run) {
    ASSERT_EQ(Execute(Options({"same.txt"})).exit_code, 0);
    const std::string encrypted = ReadFile(work_ / "same.QELM");
    ivs.insert(encrypted.substr(encrypted.size() - 16, 8));
  }
  EXPECT_EQ(ivs.size(), kRuns);
}

}  // namespace
}  // namespace qelm::testing
