/*
 * Checks that SplitCommandLine cuts words at blanks and control characters, handles both quote
 * kinds and doubled quotes, and keeps long arguments whole. Also checks that CommandLineArguments
 * splits the platform's raw line when one exists.
 */
#include "driver/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace qelm {
namespace {

using Words = std::vector<std::string>;

Words Split(std::string_view command_line) { return SplitCommandLine(command_line); }

TEST(CommandLineTest, SplitsAtBlanksAndControlCharactersOutsideQuotes) {
  EXPECT_EQ(Split("qelm"), Words{});
  EXPECT_EQ(Split(""), Words{});
  // The literal is split before "c" so that the \x01 escape does not take c as a further hex
  // digit; byte 1 separates words like a tab.
  EXPECT_EQ(Split("  qelm   a\tb\x01" "c  "), (Words{"a", "b", "c"}));
  EXPECT_EQ(Split("qelm report.doc"), Words{"report.doc"});
  // A quoted program path containing a blank is still dropped whole as the first word.
  EXPECT_EQ(Split("\"C:\\Program Files\\qelm.exe\" x"), Words{"x"});
}

TEST(CommandLineTest, Quotes) {
  struct Case {
    const char* command_line;
    Words arguments;
  };
  for (const Case& c : {
           Case{"qelm \"l f n.zip\"", {"l f n.zip"}},
           Case{"qelm 'l f n.zip'", {"l f n.zip"}},
           Case{"qelm \"it's here.txt\"", {"it's here.txt"}},
           Case{"qelm 'say \"hi\".txt'", {"say \"hi\".txt"}},
           Case{"qelm a\"b c\"d", {"ab cd"}},
           Case{"qelm a\"\"b", {"ab"}},
           Case{"qelm a''b", {"ab"}},
           Case{"qelm \"a\"\"b\"", {"ab"}},
           Case{"qelm 'a''b'", {"ab"}},
           Case{"qelm \"a''b\"", {"a''b"}},
           Case{"qelm 'a\"\"b'", {"a\"\"b"}},
           Case{"qelm \" \"", {" "}},
           Case{"qelm \"unclosed one", {"unclosed one"}},
           Case{"qelm a b", {"a", "b"}},
       }) {
    SCOPED_TRACE(c.command_line);
    EXPECT_EQ(Split(c.command_line), c.arguments);
  }
}

// The program refuses an argument too long for a name rather than cut it.
TEST(CommandLineTest, ArgumentsAreKeptWhole) {
  const std::string long_name = "\"" + std::string(150, 'a') + " " + std::string(150, 'b') + "\"";
  // substr(1, 301) is the 150 a's, the blank and the 150 b's, without the quotes.
  EXPECT_EQ(Split("qelm " + long_name), Words{long_name.substr(1, 301)});
}

// Where the platform delivers the command line as one string, that string is
// split and the vector is not looked at.
TEST(CommandLineTest, AnArgumentVectorIsUsedAsItStands) {
  const char* argv[] = {"qelm", "l f n.zip", "'quoted'", nullptr};
  const Words arguments = CommandLineArguments(3, argv);
  if (const auto raw = platform::RawCommandLine()) {
    EXPECT_EQ(arguments, SplitCommandLine(*raw));
    return;
  }
  EXPECT_EQ(arguments, (Words{"l f n.zip", "'quoted'"}));
}

}  // namespace
}  // namespace qelm
