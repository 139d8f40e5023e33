// How the output comes to be: never over the input itself, and nothing left
// behind by a run that is killed, where the file system can make a file
// without a name; where it cannot, a named temporary file that the clean-up on
// interrupt removes.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

// AddressSanitizer's leak check reads /proc: in such a build it fails every
// run without /proc at its exit (exit code 1), after all that is checked here.
constexpr int kExitCodeWithoutProc = QELM_LEAK_CHECK ? 1 : 0;

// The output name is a hard or a symbolic link to the input: replacing it
// would not touch the input's content, but the output is never the input.
TEST_F(FailingRunTest, OutputNameLeadingToTheInputIsRefused) {
  const std::string encrypted = EncryptedSample();
  struct Case {
    std::string input;
    std::string output;
    bool symbolic;
  };
  for (const Case& c : {Case{"sample.QELM", "sample.txt", false},
                        Case{"sample.QELM", "sample.txt", true},
                        Case{"plain.txt", "plain.QELM", false},
                        Case{"plain.txt", "plain.QELM", true}}) {
    SCOPED_TRACE(c.input + (c.symbolic ? " by a symbolic link" : " by a hard link"));
    const std::string content = c.input.ends_with(".QELM") ? encrypted : "plain text";
    WriteFile(work_ / c.input, content);
    if (c.symbolic) {
      fs::create_symlink(c.input, work_ / c.output);
    } else {
      fs::create_hard_link(work_ / c.input, work_ / c.output);
    }
    const RunResult result = Execute(Options({c.input}));
    EXPECT_EQ(result.output,
              Lines({kTitle, "", "Using secret key from file = " + (work_ / "qelm.key").string()}) +
                  kKeyLines + "Input File = " + c.input + "\n" +
                  (c.input.ends_with(".QELM") ? "Decrypt: " : "Scrambling: ") + "\n" +
                  kCorrection + "\n");
    EXPECT_EQ(result.errors, "qelm: " + c.output + ": the input file itself\n");
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(ReadFile(work_ / c.input), content);
    EXPECT_EQ(fs::is_symlink(work_ / c.output), c.symbolic);
    EXPECT_TRUE(fs::equivalent(work_ / c.input, work_ / c.output));
    EXPECT_EQ(OtherFiles({c.input, c.output, "qelm.key"}), std::vector<std::string>{});
    fs::remove(work_ / c.input);
    fs::remove(work_ / c.output);
  }
}

// Why the file system under `dir` cannot make a file without a name; nothing
// when it can.
std::optional<std::string> WhyNoUnnamedFile(const fs::path& dir) {
  const int fd = open(dir.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (fd < 0) return "no file without a name in " + dir.string() + ": " + std::strerror(errno);
  close(fd);
  return std::nullopt;
}

// SIGKILL, which no clean-up sees, from the moment the output is created
// until all of it is written: the directory holds what it held before.
TEST_F(FailingRunTest, KilledRunLeavesNothingBehind) {
  if (const std::optional<std::string> why = WhyNoUnnamedFile(work_)) GTEST_SKIP() << *why;
  constexpr std::uintmax_t kLength = 128 * 1024 * 1024;
  {
    std::ofstream file(work_ / "big.bin");
  }
  fs::resize_file(work_ / "big.bin", kLength);
  WriteFile(work_ / "big.QELM", "old output");
  const std::vector<std::string> before = NamesIn(work_);
  for (const int quarters : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(std::to_string(quarters) + " quarters written");
    RunOptions options = Options({"big.bin"});
    bool killed = false;
    const auto kill_after_quarters = [&](pid_t pid, int) {
      std::optional<std::uintmax_t> size;
      for (int i = 0; i < 100000; ++i) {
        size = OutputSizeIn(pid, work_, work_ / "big.bin");
        if (size && *size >= kLength / 4 * quarters) break;
        usleep(100);
      }
      // While it is written, the output has no name anywhere.
      EXPECT_EQ(NamesIn(work_), before);
      killed = size.has_value() && kill(pid, SIGKILL) == 0;
    };
    options.steps = {{"Scrambling: ", kill_after_quarters}};
    const RunResult result = Execute(options);
    EXPECT_EQ(result.steps_taken, 1u);
    EXPECT_EQ(NamesIn(work_), before);
    if (!killed || result.signal != SIGKILL) {
      EXPECT_EQ(result.exit_code, 0);
    }
    // Only a signal that came after the whole output was written can find it
    // named.
    if (fs::file_size(work_ / "big.QELM") > kLength) {
      EXPECT_EQ(quarters, 4);
      WriteFile(work_ / "big.QELM", "old output");
    } else {
      EXPECT_EQ(ReadFile(work_ / "big.QELM"), "old output");
      EXPECT_EQ(result.signal, SIGKILL);
    }
  }
}

// Without /proc the file without a name could not take one at the end: the
// output is written to a named temporary file instead, with the same
// permissions, and an interrupt removes it.
TEST_F(FailingRunTest, NamedTemporaryFileWithoutProc) {
  if (const std::string why = WhyProcCannotBeHidden(); !why.empty()) GTEST_SKIP() << why;
  const std::string content = RandomBytes(16 * 1024 * 1024, 14);
  WriteFile(work_ / "big.bin", content);
  fs::permissions(work_ / "big.bin", fs::perms(0640));
  WriteFile(work_ / "big.QELM", "old output");

  RunOptions options = Options({"big.bin"});
  options.without_proc = true;
  bool named = false;
  const auto terminate_once_named = [&](pid_t pid, int) {
    for (int i = 0; i < 10000 && !named; ++i) {
      for (const std::string& name : OtherFiles({"big.bin", "big.QELM", "qelm.key"})) {
        named = name.starts_with(".qelm-") && name.size() == 12;
      }
      usleep(100);
    }
    kill(pid, SIGTERM);
  };
  options.steps = {{"Scrambling: ", terminate_once_named}};
  const RunResult interrupted = Execute(options);
  EXPECT_TRUE(named);
  EXPECT_EQ(interrupted.signal, SIGTERM);
  ExpectNothingWritten({"big.bin"}, "big.QELM");

  options.steps.clear();
  ASSERT_EQ(Execute(options).exit_code, kExitCodeWithoutProc);
  EXPECT_EQ(fs::status(work_ / "big.QELM").permissions(), fs::perms(0640));
  fs::remove(work_ / "big.bin");
  options.arguments = {"big.QELM"};
  ASSERT_EQ(Execute(options).exit_code, kExitCodeWithoutProc);
  EXPECT_EQ(ReadFile(work_ / "big.bin"), content);
  EXPECT_EQ(fs::status(work_ / "big.bin").permissions(), fs::perms(0640));
  EXPECT_EQ(OtherFiles({"big.bin", "big.QELM", "qelm.key"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace qelm::testing
