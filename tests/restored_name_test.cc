// The extension kept in an encrypted file is data from whoever wrote it: its
// control characters reach neither the terminal nor the file system, and the
// transcript names the file as it was created.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

using namespace std::string_literals;

TEST_F(EndToEndTest, StoredExtensionsRestoreAsCreated) {
  WriteKeyFile("names", work_);
  WriteFile(work_ / "e.txt", "content");
  ASSERT_EQ(Execute(Options({"e.txt"})).exit_code, 0);
  const std::string encrypted = ReadFile(work_ / "e.QELM");
  struct Case {
    std::string field;
    std::string created;  // also what the "Output File = " line shows
  };
  for (const Case& c : {
           Case{"\x1b" "c ", "e._c"},
           Case{"a\nb", "e.a_b"},
           Case{"\x7f\x01\x1f", "e.___"},
           Case{"\t\r\0"s, "e.__"},
           Case{"a\0b"s, "e.a"},
           Case{"\x80~\xff", "e.\x80~\xff"},
           Case{"_..", "e._"},
           Case{". .", "e"},
           // Legal in names here, unlike on Windows.
           Case{"a*b", "e.a*b"},
           Case{"?<>", "e.?<>"},
           Case{"|\":", "e.|\":"},
       }) {
    SCOPED_TRACE(c.created);
    std::string crafted = encrypted;
    crafted.replace(crafted.size() - 7, 3, c.field);
    WriteFile(work_ / "e.QELM", crafted);
    const RunResult result = Execute(Options({"e.QELM"}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.output.ends_with("\nDecrypt: Output File = " + c.created + "\n"))
        << result.output;
    EXPECT_EQ(ReadFile(work_ / c.created), "content");
    fs::remove(work_ / c.created);
    EXPECT_EQ(OtherFiles({"e.txt", "e.QELM", "qelm.key"}), std::vector<std::string>{});
  }
}

// A file named only by its extension restores to no name at all: the create
// fails, and the reason line shows the empty name.
TEST_F(FailingRunTest, EmptyRestoredName) {
  std::string crafted = EncryptedSample();
  crafted.replace(crafted.size() - 7, 3, " ..");
  WriteFile(work_ / ".QELM", crafted);
  const RunResult result = Execute(Options({".QELM"}));
  EXPECT_TRUE(result.output.ends_with("Decrypt: \n" + kCorrection + "\n")) << result.output;
  EXPECT_EQ(result.errors, "qelm: '': No such file or directory\n");
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(OtherFiles({".QELM", "qelm.key"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace qelm::testing
