/*
 * Tests the upper-casing, Min, and how the length of TitleLine follows the console width.
 */
#include "text/text.h"

#include <string>

#include <gtest/gtest.h>

namespace qelm {
namespace {

TEST(TextTest, UpCaseStrFoldsAsciiAndTheThreeUmlautsOnly) {
  EXPECT_EQ(UpCaseStr("ab.Cd"), "AB.CD");
  // Other high bytes, including ones that are already upper-case umlauts, stay unchanged.
  EXPECT_EQ(UpCaseStr("\x81\x84\x94\xE1\x82\x9A"), "\x9A\x8E\x99\xE1\x82\x9A");
  EXPECT_EQ(UpCaseStr("az{`@"), "AZ{`@");
  EXPECT_EQ(UpCaseStr(""), "");
  EXPECT_EQ(UpCaseStr(std::string(255, 'q')), std::string(255, 'Q'));
}

TEST(TextTest, Min) {
  EXPECT_EQ(Min(78, 78), 78);
  EXPECT_EQ(Min(-1, 78), -1);
  EXPECT_EQ(Min(79, 78), 78);
}

constexpr char kBanner[] = "Kestrune Vesperine - v1.00.01.beta";

TEST(TextTest, TitleLineFitsTheConsoleWidth) {
  const std::string framed = std::string("----=[ ") + kBanner + " ]=-";
  // The frame is 7 bytes, plus the 34-byte banner, plus 4 bytes, giving 45.
  ASSERT_EQ(framed.size(), 45u);
  struct Case {
    int columns;
    std::size_t length;
  };
  // The width is the column count minus 2, capped at 78. For example, 79 columns give 77, and 20
  // columns give 18, so the line keeps the 45-byte frame. One column gives an edge of 0 and a
  // width of 255.
  for (const Case& c : {Case{256, 78}, Case{120, 78}, Case{80, 78}, Case{79, 77}, Case{70, 68},
                        Case{47, 45}, Case{20, 45}, Case{2, 45}, Case{1, 255}}) {
    SCOPED_TRACE(c.columns);
    const auto right_edge = static_cast<std::uint8_t>(c.columns - 1);
    const ShortString line = TitleLine(kBanner, 0, right_edge);
    ASSERT_EQ(line.size(), c.length);
    EXPECT_EQ(line.view().substr(0, 45), framed);
    EXPECT_EQ(line.view().substr(45), std::string(c.length - 45, '-'));
  }
}

}  // namespace
}  // namespace qelm
