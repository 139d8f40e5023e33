#include "cipher/pi_table.h"

#include <gtest/gtest.h>

namespace qelm {
namespace {

std::uint32_t ByteReversed(std::uint32_t word) {
  return word >> 24 | (word >> 8 & 0xFF00) | (word << 8 & 0xFF0000) | word << 24;
}

TEST(PiTableTest, HoldsThePublishedWordsByteReversed) {
  struct Case {
    std::size_t index;
    std::uint32_t published;
  };
  // The ends of the published P-array and S-boxes and of the expansion after
  // them.
  const Case cases[] = {
      {0, 0x243F6A88},    {1, 0x85A308D3},    {17, 0x8979FB1B},   {18, 0xD1310BA6},
      {1041, 0x3AC372E6}, {1042, 0xB83ACB02}, {1250, 0x8AC8FCFB},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PiTable[c.index], ByteReversed(c.published)) << "entry " << c.index;
  }
}

}  // namespace
}  // namespace qelm
