#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace qelm::platform {
namespace {

// The longest run of bytes equal to `fill`.
std::size_t LongestRunOf(const std::vector<unsigned char>& bytes, unsigned char fill) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const unsigned char byte : bytes) {
    run = byte == fill ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// More than one system call's worth, with a guard byte after the end.
TEST(RandomSourceTest, FillsEveryByteAskedForAndNoMore) {
  constexpr std::size_t kCount = 1 << 20;
  for (const unsigned char fill : {0x00, 0xFF}) {
    SCOPED_TRACE(int{fill});
    std::vector<unsigned char> bytes(kCount + 1, fill);
    RandomBytes(bytes.data(), kCount);
    EXPECT_EQ(bytes.back(), fill);
    bytes.pop_back();
    // Eight bytes in a row left as they were would be a gap in the filling.
    EXPECT_LT(LongestRunOf(bytes, fill), 8u);
    std::array<bool, 256> seen = {};
    for (const unsigned char byte : bytes) seen[byte] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
  }
}

TEST(RandomSourceTest, SuccessiveFillsDifferAndAnEmptyOneTouchesNothing) {
  std::array<unsigned char, 16> first = {};
  std::array<unsigned char, 16> second = {};
  RandomBytes(first.data(), first.size());
  RandomBytes(second.data(), second.size());
  EXPECT_NE(first, second);
  std::array<unsigned char, 1> untouched = {0x5A};
  RandomBytes(untouched.data(), 0);
  EXPECT_EQ(untouched[0], 0x5A);
}

}  // namespace
}  // namespace qelm::platform
