#include "driver/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace qelm {
namespace {

std::vector<std::string> Split(std::string_view command_line) {
  std::vector<std::string> words;
  for (const ShortString& word : SplitCommandLine(command_line)) words.emplace_back(word.view());
  return words;
}

using Words = std::vector<std::string>;

TEST(CommandLineTest, SplitsAtBlanksAndControlCharactersOutsideQuotes) {
  EXPECT_EQ(Split("qelm"), Words{});
  EXPECT_EQ(Split(""), Words{});
  EXPECT_EQ(Split("  qelm   a\tb\x01" "c  "), (Words{"a", "b", "c"}));
  EXPECT_EQ(Split("qelm report.doc"), Words{"report.doc"});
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

TEST(CommandLineTest, ArgumentsAreCutAt255Characters) {
  const Words words = Split("qelm " + std::string(300, 'a'));
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0], std::string(255, 'a'));
}

// Where the platform delivers the command line as one string, that string is
// split and the vector is not looked at.
TEST(CommandLineTest, AnArgumentVectorIsUsedAsItStands) {
  const char* argv[] = {"qelm", "l f n.zip", "'quoted'", nullptr};
  const std::vector<ShortString> arguments = CommandLineArguments(3, argv);
  if (const auto raw = platform::RawCommandLine()) {
    EXPECT_EQ(arguments, SplitCommandLine(*raw));
    return;
  }
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], "l f n.zip");
  EXPECT_EQ(arguments[1], "'quoted'");
}

}  // namespace
}  // namespace qelm
