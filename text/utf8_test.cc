#include "text/utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace qelm {
namespace {

using namespace std::string_literals;

TEST(Utf8Test, InvalidBytesAreReplacedOneByOne) {
  struct Case {
    std::string text;
    std::string repaired;
  };
  for (const Case& c : {
           Case{"plain.txt", "plain.txt"},
           Case{"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
           Case{"a\0b"s, "a\0b"s},
           // The first bytes of a character cut off.
           Case{"\xC3\xBC\xE2", "\xC3\xBC_"},
           Case{"\xE6\x97", "__"},
           Case{"\xF0\x9F\x98", "___"},
           Case{"\xC3\0x"s, "_\0x"s},
           // A continuation byte alone, and bytes no character begins with.
           Case{"\x80" "a\xBF", "_a_"},
           Case{"\xC0\xAF\xC1\xBF\xF5\x80\xFF\xFE", "________"},
           // Overlong forms, surrogates and values past U+10FFFF.
           Case{"\xE0\x9F\xBF", "___"},
           Case{"\xF0\x8F\xBF\xBF", "____"},
           Case{"\xED\xA0\x80", "___"},
           Case{"\xF4\x90\x80\x80", "____"},
           // The last values of each length stay.
           Case{"\x7F\xDF\xBF\xED\x9F\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
                "\x7F\xDF\xBF\xED\x9F\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
           // After a bad byte the next valid character counts again.
           Case{"\xE6\xC3\xA9", "_\xC3\xA9"},
       }) {
    SCOPED_TRACE(c.repaired);
    EXPECT_EQ(WithInvalidUtf8Replaced(c.text, '_'), c.repaired);
  }
}

}  // namespace
}  // namespace qelm
