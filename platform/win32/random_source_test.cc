/*
 * Two 32-byte draws must differ from each other and from all zeros; a chance match of 256 random
 * bits is negligible.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace qelm::platform {
namespace {

TEST(RandomSourceTest, RandomBytesDiffer) {
  unsigned char first[32] = {}, second[32] = {}, zero[32] = {};
  ASSERT_EQ(RandomBytes(first, sizeof first), kNoError);
  ASSERT_EQ(RandomBytes(second, sizeof second), kNoError);
  EXPECT_NE(std::memcmp(first, second, sizeof first), 0);
  EXPECT_NE(std::memcmp(first, zero, sizeof first), 0);
}

}  // namespace
}  // namespace qelm::platform
