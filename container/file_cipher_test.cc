#include "container/file_cipher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/posix_fixtures.h"

namespace qelm {
namespace {

// The run hands the cipher the kernel setting of QELM_KERNELS, which is how the
// tests' second pass reaches the portable kernels, and random bytes of its own.
TEST(FileCipherTest, SetupForThisRunTakesTheKernelSettingAndFreshRandomBytes) {
  for (const std::optional<std::string>& setting :
       {std::optional<std::string>("portable"), std::optional<std::string>("other"),
        std::optional<std::string>()}) {
    SCOPED_TRACE(setting.value_or("(unset)"));
    const testing::ScopedEnv variable("QELM_KERNELS", setting);
    const CryptSetup first = SetupForThisRun();
    const CryptSetup second = SetupForThisRun();
    EXPECT_EQ(first.kernels, setting.value_or(""));
    EXPECT_NE(first.noise, second.noise);
  }
}

}  // namespace
}  // namespace qelm
