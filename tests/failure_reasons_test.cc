// Why a run failed: a failure to open the input or create the output is told
// on standard error as "qelm: NAME: reason" after the unchanged console text,
// and the run-time error report stands on a line of its own with a location
// that does not move from run to run.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

struct FailureCase {
  std::string input;
  std::string output;
  int exit_code;
  std::string errors;  // all of standard error
  // What follows the "Scrambling: " or "Decrypt: " the console shows.
  std::string console_end = "\n" + kCorrection + "\n";
  // Whether the run's directory is read-only for the run.
  bool read_only = false;
};

class FailureReasonTest : public FailingRunTest {
 protected:
  std::string Transcript(const FailureCase& c) const {
    return Lines({kTitle, "", "Using secret key from file = " + (work_ / "qelm.key").string()}) +
           kKeyLines + "Input File = " + c.input + "\n" +
           (c.input.ends_with(".QELM") ? "Decrypt: " : "Scrambling: ") + c.console_end;
  }

  // Runs each case with an old output in place, and checks the whole
  // transcript, the reason and that nothing was written.
  void ExpectFailures(const std::vector<FailureCase>& cases, RunOptions options,
                      const std::vector<std::string>& inputs) {
    for (const FailureCase& c : cases) {
      SCOPED_TRACE(c.input);
      WriteFile(work_ / c.output, "old output");
      options.arguments = {c.input};
      if (c.read_only) fs::permissions(work_, fs::perms(0555));
      const RunResult result = Execute(options);
      fs::permissions(work_, fs::perms(0755));
      EXPECT_EQ(result.output, Transcript(c));
      EXPECT_EQ(result.errors, c.errors);
      EXPECT_EQ(result.exit_code, c.exit_code);
      ExpectNothingWritten(inputs, c.output);
    }
  }
};

TEST_F(FailureReasonTest, OpenFailuresSayWhy) {
  fs::create_directories(work_ / "folder.txt");
  WriteFile(work_ / "plain.txt", "plain");
  {
    std::ofstream sparse(work_ / "huge.bin");
  }
  fs::resize_file(work_ / "huge.bin", std::uintmax_t{1} << 31);
  const std::string long_name(250, 'n');
  ExpectFailures(
      {
          {"missing.txt", "missing.QELM", 2, "qelm: missing.txt: No such file or directory\n"},
          {"missing.QELM", "missing.txt", 2, "qelm: missing.QELM: No such file or directory\n"},
          {"no/such/dir.txt", "dir.QELM", 3,
           "qelm: no/such/dir.txt: No such file or directory\n"},
          {"plain.txt/x.txt", "x.QELM", 3, "qelm: plain.txt/x.txt: Not a directory\n"},
          {"folder.txt", "folder.QELM", 5, "qelm: folder.txt: not a regular file\n"},
          {"/dev/null", "null.QELM", 5, "qelm: /dev/null: not a regular file\n"},
          {long_name + ".txt", long_name + ".QELM", 206,
           "qelm: " + long_name + ".txt: name too long\n"},
          {"huge.bin", "huge.QELM", 223, "qelm: huge.bin: file too large\n",
           "File too large: at most 2147483647 bytes can be encrypted.\n"},
      },
      Options({}), {"folder.txt", "plain.txt", "huge.bin"});
}

TEST_F(FailureReasonTest, OutputNameTakenByADirectory) {
  WriteFile(work_ / "plain.txt", "plain");
  fs::create_directories(work_ / "plain.QELM");
  const FailureCase c = {"plain.txt", "plain.QELM", 5, "qelm: plain.QELM: not a regular file\n"};
  const RunResult result = Execute(Options({c.input}));
  EXPECT_EQ(result.output, Transcript(c));
  EXPECT_EQ(result.errors, c.errors);
  EXPECT_EQ(result.exit_code, c.exit_code);
  EXPECT_EQ(OtherFiles({"plain.txt", "plain.QELM", "qelm.key"}), std::vector<std::string>{});
}

TEST_F(FailureReasonTest, NoRightSaysWhy) {
  RunOptions options = Options({});
  // Root reads and writes anywhere: run as nobody then.
  options.as_nobody = geteuid() == 0;
  if (const auto why = options.as_nobody ? WhyNobodyCannotRunIn(work_) : std::nullopt) {
    GTEST_SKIP() << *why;
  }
  if (options.as_nobody) GiveKeyFileToNobody();
  WriteFile(work_ / "secret.txt", "secret");
  fs::permissions(work_ / "secret.txt", fs::perms::none);
  WriteFile(work_ / "plain.txt", "plain");
  FailureCase unwritable_directory = {"plain.txt", "plain.QELM", 5,
                                      "qelm: plain.QELM: Permission denied\n"};
  unwritable_directory.read_only = true;
  ExpectFailures({{"secret.txt", "secret.QELM", 5, "qelm: secret.txt: Permission denied\n"},
                  unwritable_directory},
                 options, {"secret.txt", "plain.txt"});
}

// A file system of its own in a mount namespace of this test's process: with
// room for no further file the output cannot be created; with too little
// room for its content its write fails and the run-time report follows.
TEST_F(FailureReasonTest, FullDisk) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", work_.c_str(), "tmpfs", 0, "size=256k,nr_inodes=4,mode=0755") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  WriteKeyFile("failing", work_);
  WriteFile(work_ / "plain.txt", "plain");
  ExpectFailures({{"plain.txt", "plain.QELM", 112, "qelm: plain.QELM: No space left on device\n"}},
                 Options({}), {"plain.txt"});
  fs::remove(work_ / "plain.txt");

  WriteFile(root_ / "big.bin", RandomBytes(1024 * 1024, 3));
  std::vector<std::string> locations;
  for (int run = 0; run < 2; ++run) {
    const FailureCase c = {"../big.bin", "big.QELM", 112, "",
                           "\nRuntime error 112 at 0x________\n  while writing the output file\n\n"};
    WriteFile(work_ / c.output, "old output");
    const RunResult result = Execute(Options({c.input}));
    const std::size_t at = result.output.find(" at 0x");
    ASSERT_NE(at, std::string::npos) << result.output;
    const std::string location = result.output.substr(at + 6, 8);
    EXPECT_EQ(location.find_first_not_of("0123456789ABCDEF"), std::string::npos) << location;
    locations.push_back(location);
    std::string output = result.output;
    EXPECT_EQ(output.replace(at + 6, 8, "________"), Transcript(c));
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.exit_code, c.exit_code);
    ExpectNothingWritten({}, c.output);
  }
  EXPECT_EQ(locations[0], locations[1]);
  umount2(work_.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace qelm::testing
