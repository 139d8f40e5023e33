// The output file on POSIX: without a name while it is written, named by Commit
// (straight away where no file has its name), gone again when discarded, and
// never begun where an existing file of its name could not or should not be
// replaced.

#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/posix_fixtures.h"
#include "tests/temp_dir.h"

namespace qelm::platform {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::MakeSocket;
using testing::ReadFile;
using testing::ScopedCurrentDirectory;
using testing::SetFileAttributes;
using testing::TempDir;
using testing::WriteFile;

// The child in CreateInChild sets its real and effective group and user ids to this, group first:
// once the user id is no longer 0, the group could no longer be changed.
constexpr uid_t kNobody = 65534;
// Written without its terminating NUL (sizeof kContent - 1, here 10 bytes) and compared with what
// the committed file reads back.
constexpr char kContent[] = "the output";

class OutputFileTest : public ::testing::Test {
 protected:
  // A null place comes back with its reason in why and skips the test. in.txt gets mode 0640
  // because CommitNamesTheWholeFile expects out.bin to carry the input's permissions.
  void SetUp() override {
    std::string why;
    place_ = testing::DirectoryTakingAttributes(why);
    if (!place_) GTEST_SKIP() << why;
    dir_ = place_->path();
    fs::permissions(dir_, fs::perms(0755));
    WriteFile(dir_ / "in.txt", "input");
    fs::permissions(dir_ / "in.txt", fs::perms(0640));
  }

  // Clears the attribute flags on the directory and each entry that is not a link, so that
  // append-only or immutable flags set by a test no longer stand in the way of removing them.
  void TearDown() override {
    if (!place_) return;
    SetFileAttributes(dir_, 0);
    for (const std::string& name : NamesIn(dir_)) {
      if (!fs::is_symlink(dir_ / name)) SetFileAttributes(dir_ / name, 0);
    }
  }

  // Creates out.bin from in.txt and writes its content.
  void CreateAndWrite(OutputFile& output, InputFile& input) {
    ASSERT_EQ(input.Open("in.txt"), kNoError);
    ASSERT_EQ(output.Create("out.bin", input), kNoError) << LastOpenFailureReason();
    ASSERT_EQ(output.WriteAt(0, kContent, sizeof kContent - 1), kNoError);
  }

  std::unique_ptr<TempDir> place_;
  fs::path dir_;
};

TEST_F(OutputFileTest, CommitNamesTheWholeFile) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an existing file" : "under a new name");
    if (existing) WriteFile(dir_ / "out.bin", "old");
    // Taken after the old file is written, so on the second pass it already lists out.bin; the
    // open output must add no name of its own.
    const std::vector<std::string> before = NamesIn(dir_);
    {
      // Create is given relative names, so the process works in dir_; closing the block destroys
      // output and input before the directory is checked.
      const ScopedCurrentDirectory in_dir(dir_);
      InputFile input;
      OutputFile output;
      CreateAndWrite(output, input);
      // Until then no name shows it, and an old file stays as it was.
      EXPECT_EQ(NamesIn(dir_), before);
      if (existing) {
        EXPECT_EQ(ReadFile(dir_ / "out.bin"), "old");
      }
      ASSERT_EQ(output.Commit(), kNoError);
    }
    // Exactly these two names: nothing temporary is left after Commit.
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.txt", "out.bin"}));
    EXPECT_EQ(ReadFile(dir_ / "out.bin"), kContent);
    // The input's permissions, within those of a new file.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(dir_ / "out.bin").permissions(), fs::perms(0640 & ~mask));
  }
}

// Named straight away where no file has the name: a directory that lets no
// name go again (append-only) never holds a temporary one.
TEST_F(OutputFileTest, CommitWithoutATemporaryName) {
  // TearDown clears this flag again, so that the temporary directory can be removed.
  ASSERT_TRUE(SetFileAttributes(dir_, FS_APPEND_FL));
  {
    const ScopedCurrentDirectory in_dir(dir_);
    InputFile input;
    OutputFile output;
    CreateAndWrite(output, input);
    ASSERT_EQ(output.Commit(), kNoError);
  }
  EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"in.txt", "out.bin"}));
  EXPECT_EQ(ReadFile(dir_ / "out.bin"), kContent);
}

// Leaving the block without Commit destroys the output. That must leave the same names and, on the
// second pass, the old content.
TEST_F(OutputFileTest, DiscardedWithoutCommit) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an existing file" : "under a new name");
    if (existing) WriteFile(dir_ / "out.bin", "old");
    const std::vector<std::string> before = NamesIn(dir_);
    {
      const ScopedCurrentDirectory in_dir(dir_);
      InputFile input;
      OutputFile output;
      CreateAndWrite(output, input);
    }
    EXPECT_EQ(NamesIn(dir_), before);
    if (existing) {
      EXPECT_EQ(ReadFile(dir_ / "out.bin"), "old");
    }
  }
}

// A plain function, so it fits the function pointer Refusal::make and can be called from the
// lambdas below.
void MakeOld(const fs::path& target) { WriteFile(target, "old"); }

// One case in which Create must fail with kAccessDenied and leave the directory's names as they
// were.
struct Refusal {
  const char* what;
  // Makes out.bin in the directory, as root.
  void (*make)(const fs::path& target);
  std::string reason;
  bool as_nobody = false;
  // Applied after make has made out.bin, as are the attribute flags below, where 0 means none.
  mode_t directory_mode = 0755;
  int directory_attributes = 0;
  int target_attributes = 0;
};

// The error and the reason of OutputFile::Create for out.bin from in.txt in
// `dir`, run in a child process with the effective ids of root or nobody.
std::string CreateInChild(const fs::path& dir, bool as_nobody) {
  // Carries the result text from the child to the parent, which keeps its own ids.
  int result_pipe[2];
  if (pipe(result_pipe) != 0) return "no pipe";
  const pid_t pid = fork();
  // Exit codes 1 to 4 mark which step of the child failed; the parent then returns the raw status
  // instead of a result.
  if (pid == 0) {
    close(result_pipe[0]);
    if (as_nobody &&
        (setresgid(kNobody, kNobody, 0) != 0 || setresuid(kNobody, kNobody, 0) != 0)) {
      _exit(1);
    }
    if (chdir(dir.c_str()) != 0) _exit(2);
    InputFile input;
    if (input.Open("in.txt") != kNoError) _exit(3);
    OutputFile output;
    const IoError error = output.Create("out.bin", input);
    const std::string result = std::to_string(error) + " " + std::string(LastOpenFailureReason());
    if (write(result_pipe[1], result.data(), result.size()) < 0) _exit(4);
    _exit(0);
  }
  // The parent closes its write end, so read reports end of file once the child has exited; with
  // that end open, the loop would not end.
  close(result_pipe[1]);
  std::string result;
  char buffer[256];
  for (ssize_t got; (got = read(result_pipe[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<std::size_t>(got));
  }
  close(result_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "child failed with " + std::to_string(status);
  }
  return result;
}

TEST_F(OutputFileTest, RefusalsBeforeAnythingIsMade) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make files of another user";
  const std::vector<Refusal> refusals = {
      {"the input itself",
       [](const fs::path& t) { fs::create_hard_link(t.parent_path() / "in.txt", t); },
       "the input file itself"},
      {"a directory", [](const fs::path& t) { fs::create_directory(t); }, "not a regular file"},
      {"a FIFO", [](const fs::path& t) { ASSERT_EQ(mkfifo(t.c_str(), 0666), 0); },
       "not a regular file"},
      {"a socket", MakeSocket, "not a regular file"},
      {"a device",
       [](const fs::path& t) { ASSERT_EQ(mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
       "not a regular file"},
      {"another user's read-only file",
       [](const fs::path& t) {
         // Made by root, so nobody cannot write it at mode 0444. The 0777 directory leaves only
         // the file's own mode in the way.
         MakeOld(t);
         fs::permissions(t, fs::perms(0444));
       },
       "Permission denied", true, 0777},
      {"another user's file in a sticky directory",
       [](const fs::path& t) {
         // Writable by all, but in a directory with the sticky bit (01777) only its owner, root,
         // may remove or rename it.
         MakeOld(t);
         fs::permissions(t, fs::perms(0666));
       },
       "another user's file in a sticky directory", true, 01777},
      {"an append-only directory", MakeOld, "in an append-only directory", false, 0755,
       FS_APPEND_FL},
      {"an immutable directory", MakeOld, "in an immutable directory", false, 0755,
       FS_IMMUTABLE_FL},
      {"an append-only file", MakeOld, "an append-only file", false, 0755, 0, FS_APPEND_FL},
      {"an immutable file", MakeOld, "an immutable file", false, 0755, 0, FS_IMMUTABLE_FL},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    const fs::path dir = dir_ / "run";
    fs::create_directory(dir);
    // A fresh copy of the input in each run, readable by nobody at 0644.
    fs::copy_file(dir_ / "in.txt", dir / "in.txt");
    fs::permissions(dir / "in.txt", fs::perms(0644));
    // Made as root before the mode and attribute flags are set, since these could stop it being
    // made.
    r.make(dir / "out.bin");
    fs::permissions(dir, fs::perms(r.directory_mode));
    if (r.target_attributes != 0) {
      EXPECT_TRUE(SetFileAttributes(dir / "out.bin", r.target_attributes));
    }
    if (r.directory_attributes != 0) {
      EXPECT_TRUE(SetFileAttributes(dir, r.directory_attributes));
    }
    // Whatever the refusal, no name may appear or go, a temporary one included.
    const std::vector<std::string> before = NamesIn(dir);
    EXPECT_EQ(CreateInChild(dir, r.as_nobody), std::to_string(kAccessDenied) + " " + r.reason);
    EXPECT_EQ(NamesIn(dir), before);
    // Flags are cleared first, or remove_all could not delete the directory or out.bin.
    SetFileAttributes(dir, 0);
    if (r.target_attributes != 0) SetFileAttributes(dir / "out.bin", 0);
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace qelm::platform
