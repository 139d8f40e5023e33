/*
 * Checks the body layout against worked lengths, the trailer's little-endian byte order with a
 * round trip, that the plain length decodes as signed, and how extensions fill the three-character
 * field.
 */
#include "container/format.h"

#include <gtest/gtest.h>

namespace qelm {
namespace {

TEST(FormatTest, LayoutOfTheBody) {
  struct Case {
    std::int32_t length, chunks, tail, pad, padded_tail;
    std::int64_t body;
  };
  for (const Case& c : {
           // Around ChunkSize (45056), a length that fills whole chunks has no tail and no pad.
           // The length 45048 is a multiple of 8 that is one block short of a chunk, so it takes 8
           // pad bytes to reach 45056.
           Case{0, 0, 0, 0, 0, 0},
           Case{1, 0, 1, 7, 8, 8},
           Case{5, 0, 5, 3, 8, 8},
           Case{8, 0, 8, 8, 16, 16},
           Case{9, 0, 9, 7, 16, 16},
           Case{45048, 0, 45048, 8, 45056, 45056},
           Case{45055, 0, 45055, 1, 45056, 45056},
           Case{45056, 1, 0, 0, 0, 45056},
           Case{45057, 1, 1, 7, 8, 45064},
           Case{90112, 2, 0, 0, 0, 90112},
           Case{100000, 2, 9888, 8, 9896, 100008},
           Case{INT32_MAX, 47662, 24575, 1, 24576, 2147483648},
       }) {
    SCOPED_TRACE(c.length);
    const BodyLayout layout = LayoutFor(c.length);
    EXPECT_EQ(layout.chunks, c.chunks);
    EXPECT_EQ(layout.tail, c.tail);
    EXPECT_EQ(layout.pad, c.pad);
    EXPECT_EQ(layout.padded_tail, c.padded_tail);
    EXPECT_EQ(layout.body, c.body);
  }
}

TEST(FormatTest, TrailerBytesAreLittleEndian) {
  // The IV words are chosen so that, written low byte first, their bytes read 0 to 7 in order;
  // version 15 appears as 0x0f.
  const Trailer trailer = {{0x03020100, 0x07060504}, FormatVersion, {'t', 'x', 't'}, 14};
  const TrailerBytes bytes = Encode(trailer);
  const TrailerBytes expected = {0, 1, 2, 3, 4, 5, 6, 7, 0x0f, 't', 'x', 't', 14, 0, 0, 0};
  EXPECT_EQ(bytes, expected);

  const Trailer decoded = Decode(bytes);
  EXPECT_EQ(decoded.IV, trailer.IV);
  EXPECT_EQ(decoded.Version, FormatVersion);
  EXPECT_EQ(decoded.Extension, trailer.Extension);
  EXPECT_EQ(decoded.PlainLength, 14);
}

TEST(FormatTest, PlainLengthIsSigned) {
  TrailerBytes bytes = {};
  // Four 0xff length bytes decode to -1, not 4294967295, because the cast to int32 keeps the sign
  // bit.
  bytes[12] = 0xff, bytes[13] = 0xff, bytes[14] = 0xff, bytes[15] = 0xff;
  EXPECT_EQ(Decode(bytes).PlainLength, -1);
}

TEST(FormatTest, ExtensionField) {
  using Field = std::array<char, 3>;
  EXPECT_EQ(ExtensionField(".txt"), (Field{'t', 'x', 't'}));
  EXPECT_EQ(ExtensionField(".c"), (Field{'c', ' ', ' '}));
  EXPECT_EQ(ExtensionField(".html"), (Field{'h', 't', 'm'}));
  EXPECT_EQ(ExtensionField(".gz"), (Field{'g', 'z', ' '}));
  EXPECT_EQ(ExtensionField("."), (Field{' ', ' ', ' '}));
  EXPECT_EQ(ExtensionField(""), (Field{' ', ' ', ' '}));
  EXPECT_EQ(ExtensionField(".TxT"), (Field{'T', 'x', 'T'}));
}

}  // namespace
}  // namespace qelm
