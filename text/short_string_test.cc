/*
 * Tests for ShortString: text is cut at 255 bytes, NUL bytes are kept, a string can append its own
 * view, in-place edits clamp their ranges, and empty views change nothing.
 */
#include "text/short_string.h"

#include <string>

#include <gtest/gtest.h>

namespace qelm {
namespace {

TEST(ShortStringTest, AssignmentAndAppendCutAtCapacity) {
  const std::string long_text(300, 'x');
  EXPECT_EQ(ShortString(long_text).size(), 255u);

  ShortString s(std::string(250, 'a'));
  s += "bcdefgh";
  EXPECT_EQ(s.size(), 255u);
  // 250 'a' plus seven letters would be 257 bytes, so only "bcdef" fits, and the last seven bytes
  // are "aa" followed by "bcdef".
  EXPECT_EQ(s.view().substr(248), "aabcdef");
  s += 'z';
  EXPECT_EQ(s.size(), 255u);
  // An append to a full string is dropped, so the last byte is still 'f'.
  EXPECT_EQ(s.back(), 'f');
}

TEST(ShortStringTest, HoldsNulBytes) {
  const ShortString s(std::string_view("a\0b", 3));
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(s.Byte(1), 0);
  EXPECT_EQ(s + "c", std::string_view("a\0bc", 4));
}

TEST(ShortStringTest, AppendingItselfDoublesTheText) {
  ShortString s("abc");
  // The appended view points into the string's own buffer, yet the result holds the text twice.
  s += s.view();
  EXPECT_EQ(s, "abcabc");
}

TEST(ShortStringTest, EditingOperations) {
  ShortString s("C:\\A\\.\\B");
  s.Erase(4, 2);
  EXPECT_EQ(s, "C:\\A\\B");
  // A count past the end is clamped, so only the trailing "B" goes.
  s.Erase(5, 100);
  EXPECT_EQ(s, "C:\\A\\");
  // A position past the size of 5 leaves the text as it is.
  s.Erase(9, 1);
  EXPECT_EQ(s, "C:\\A\\");
  s.Replace('\\', '/');
  EXPECT_EQ(s, "C:/A/");
  s.Truncate(2);
  EXPECT_EQ(s, "C:");
  EXPECT_EQ(ShortString("report.doc").Substr(7), "doc");
  EXPECT_EQ(ShortString("report.doc").Substr(0, 6), "report");
}

// A default view has no data pointer; the sanitizers' run catches its use.
TEST(ShortStringTest, EmptyViewsChangeNothing) {
  ShortString s = "ab";
  s += std::string_view();
  EXPECT_EQ(s, "ab");
  EXPECT_TRUE(ShortString(std::string_view()).empty());
}

}  // namespace
}  // namespace qelm
