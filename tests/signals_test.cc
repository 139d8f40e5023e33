// Signals and the file size limit: whatever ends the run leaves no temporary
// file and an old output intact; a signal ignored from the start stays so.

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

// A write past the file size limit sends SIGXFSZ; with it ignored, the write
// fails with the error number of a file too large.
TEST_F(FailingRunTest, FileSizeLimit) {
  WriteFile(work_ / "big.bin", RandomBytes(1024 * 1024, 9));
  struct Case {
    std::vector<int> ignored;
    int exit_code;
    int signal;
  };
  for (const Case& c : {Case{{SIGXFSZ}, 223, 0}, Case{{}, -1, SIGXFSZ}}) {
    SCOPED_TRACE(c.signal);
    RunOptions options = Options({"big.bin"});
    options.file_size_limit = 256 * 1024;
    options.ignored_signals = c.ignored;
    WriteFile(work_ / "big.QELM", "old output");
    const RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.signal, c.signal);
    if (c.exit_code == 223) {
      EXPECT_NE(result.output.find("Scrambling: \nRuntime error 223 at 0x"), std::string::npos)
          << result.output;
    }
    ExpectNothingWritten({"big.bin"}, "big.QELM");
  }
}

TEST_F(FailingRunTest, SignalsIgnoredFromTheStartStayIgnored) {
  const std::string content = RandomBytes(16 * 1024 * 1024, 10);
  WriteFile(work_ / "big.bin", content);
  RunOptions options = Options({"big.bin"});
  options.ignored_signals = {SIGHUP, SIGUSR1};
  // Signalled once the output is being written.
  const auto signal_ignored = [&](pid_t pid, int) {
    WaitForOutput(pid, "big.bin");
    kill(pid, SIGHUP);
    kill(pid, SIGUSR1);
  };
  options.steps = {{"Scrambling: ", signal_ignored}};
  const RunResult result = Execute(options);
  EXPECT_EQ(result.steps_taken, 1u);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(OtherFiles({"big.bin", "big.QELM", "qelm.key"}), std::vector<std::string>{});
  fs::remove(work_ / "big.bin");
  ASSERT_EQ(Execute(Options({"big.QELM"})).exit_code, 0);
  EXPECT_EQ(ReadFile(work_ / "big.bin"), content);
}

}  // namespace
}  // namespace qelm::testing
