// The extension kept in an encrypted file is data from whoever wrote it: its
// control characters reach neither the terminal nor the file system.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

using namespace std::string_literals;

TEST_F(EndToEndTest, ControlCharactersInTheStoredExtensionBecomeUnderscores) {
  WriteKeyFile("names", work_);
  WriteFile(work_ / "e.txt", "content");
  ASSERT_EQ(Execute(Options({"e.txt"})).exit_code, 0);
  const std::string encrypted = ReadFile(work_ / "e.QELM");
  struct Case {
    std::string field;
    std::string shown;  // on the "Output File = " line
    std::string created;
  };
  for (const Case& c : {
           Case{"\x1b" "c ", "e._c ", "e._c"},
           Case{"a\nb", "e.a_b", "e.a_b"},
           Case{"\x7f\x01\x1f", "e.___", "e.___"},
           Case{"\t\r\0"s, "e.__\0"s, "e.__"},
           Case{"\x80~\xff", "e.\x80~\xff", "e.\x80~\xff"},
       }) {
    SCOPED_TRACE(c.created);
    std::string crafted = encrypted;
    crafted.replace(crafted.size() - 7, 3, c.field);
    WriteFile(work_ / "e.QELM", crafted);
    const RunResult result = Execute(Options({"e.QELM"}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.output.ends_with("\nDecrypt: Output File = " + c.shown + "\n"))
        << result.output;
    EXPECT_EQ(ReadFile(work_ / c.created), "content");
    fs::remove(work_ / c.created);
    EXPECT_EQ(OtherFiles({"e.txt", "e.QELM", "qelm.key"}), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace qelm::testing
