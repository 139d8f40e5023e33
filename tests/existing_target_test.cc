// An existing file of the output's name: replaced only where the final rename
// can and should replace it, else refused before anything is written, with the
// reason. Runs as nobody where the owner matters, on a file system that takes
// the append-only and immutable attributes where they do.

#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"
#include "tests/posix_fixtures.h"

namespace qelm::testing {
namespace {

// One run's setup: how plain.QELM is made, whether the run is as nobody, the mode the run
// directory gets, and the attributes put on the directory and on the target, where zero puts none
// on.
struct TargetCase {
  const char* what;
  // Makes plain.QELM in the run's directory, as root.
  void (*make)(const fs::path& target);
  bool as_nobody = false;
  mode_t directory_mode = 0755;
  int directory_attributes = 0;
  int target_attributes = 0;
};

class ExistingTargetTest : public EndToEndTest {
 protected:
  void SetUp() override {
    std::string why;
    place_ = DirectoryTakingAttributes(why);
    if (!place_) GTEST_SKIP() << why;
    // Opened to 0755 so that a run as nobody can get through it to the run directory beneath.
    fs::permissions(place_->path(), fs::perms(0755));
    // Only named here: Run creates the directory for each case, and each test loop removes it
    // again.
    dir_ = place_->path() / "run";
    if (geteuid() != 0) GTEST_SKIP() << "only root can make files of another user";
    if (const auto why_not = WhyNobodyCannotRunIn(place_->path())) GTEST_SKIP() << *why_not;
  }

  // Runs on plain.txt in a fresh directory where `c` made plain.QELM; the
  // attributes are cleared again afterwards, so that the directory can go.
  RunResult Run(const TargetCase& c) {
    fs::create_directories(dir_);
    WriteKeyFile("failing", dir_);
    if (c.as_nobody) {
      // The key file belongs to the user the run is made as, in the cases where that is nobody.
      EXPECT_EQ(chown((dir_ / "qelm.key").c_str(), kNobody, kNobody), 0);
    }
    WriteFile(dir_ / "plain.txt", "plain");
    c.make(dir_ / "plain.QELM");
    // The mode comes after `make`, and the attributes come after the mode, because an immutable
    // directory takes no further change of mode.
    fs::permissions(dir_, fs::perms(c.directory_mode));
    if (c.target_attributes != 0) {
      EXPECT_TRUE(SetFileAttributes(dir_ / "plain.QELM", c.target_attributes));
    }
    if (c.directory_attributes != 0) {
      EXPECT_TRUE(SetFileAttributes(dir_, c.directory_attributes));
    }
    RunOptions options = Options({"plain.txt"});
    options.directory = dir_;
    options.as_nobody = c.as_nobody;
    const RunResult result = Execute(options);
    // Cleared whether or not any were set, and before the target's, so that the test loops'
    // remove_all can delete the directory and its files; the results are not checked because this
    // only undoes the case.
    SetFileAttributes(dir_, 0);
    if (c.target_attributes != 0) SetFileAttributes(dir_ / "plain.QELM", 0);
    return result;
  }

  // The console text up to and including "Scrambling: ", then `end`, which is either the
  // correction for a refusal or the output file line for a success.
  std::string Transcript(const std::string& end) const {
    return Lines({kTitle, "", "Using secret key from file = " + (dir_ / "qelm.key").string()}) +
           kKeyLines + "Input File = plain.txt\nScrambling: " + end;
  }

  std::unique_ptr<TempDir> place_;
  fs::path dir_;
};

void MakeOld(const fs::path& target) { WriteFile(target, "old output"); }

void MakeOldOfRoot(const fs::path& target, mode_t mode) {
  MakeOld(target);
  fs::permissions(target, fs::perms(mode));
}

TEST_F(ExistingTargetTest, TargetTheRenameCannotReplaceIsRefusedAtOnce) {
  struct Refusal {
    TargetCase target;
    std::string reason;
  };
  const std::vector<Refusal> refusals = {
      {{"a FIFO", [](const fs::path& t) { ASSERT_EQ(mkfifo(t.c_str(), 0666), 0); }},
       "not a regular file"},
      {{"a socket", MakeSocket}, "not a regular file"},
      {{"a device",
        [](const fs::path& t) { ASSERT_EQ(mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }},
       "not a regular file"},
      {{"another user's read-only file", [](const fs::path& t) { MakeOldOfRoot(t, 0444); }, true,
        0777},
       "Permission denied"},
      {{"another user's file in a sticky directory",
        [](const fs::path& t) { MakeOldOfRoot(t, 0666); }, true, 01777},
       "another user's file in a sticky directory"},
      {{"an append-only directory", MakeOld, false, 0755, FS_APPEND_FL},
       "in an append-only directory"},
      {{"an immutable directory", MakeOld, false, 0755, FS_IMMUTABLE_FL},
       "in an immutable directory"},
      {{"an append-only file", MakeOld, false, 0755, 0, FS_APPEND_FL}, "an append-only file"},
      {{"an immutable file", MakeOld, false, 0755, 0, FS_IMMUTABLE_FL}, "an immutable file"},
  };
  // Each refusal gets a fresh directory from Run and loses it at the end of the loop, so no case
  // sees another's target or attributes.
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.target.what);
    const RunResult result = Run(r.target);
    // The console shows nothing after "Scrambling: " but the correction, so the refusal comes
    // before any output file is named.
    EXPECT_EQ(result.output, Transcript("\n" + kCorrection + "\n"));
    EXPECT_EQ(result.errors, "qelm: plain.QELM: " + r.reason + "\n");
    EXPECT_EQ(result.exit_code, 5);
    // Only the three names that were there before: no temporary file is left beside the refused
    // target.
    EXPECT_EQ(NamesIn(dir_), (std::vector<std::string>{"plain.QELM", "plain.txt", "qelm.key"}));
    struct stat target = {};
    ASSERT_EQ(lstat((dir_ / "plain.QELM").c_str(), &target), 0);
    // The content is compared only for regular files, because reading a FIFO would block and a
    // socket cannot be opened as a file.
    if (S_ISREG(target.st_mode)) {
      EXPECT_EQ(ReadFile(dir_ / "plain.QELM"), "old output");
    }
    fs::remove_all(dir_);
  }
}

TEST_F(ExistingTargetTest, TargetTheRenameCanReplaceIsReplaced) {
  const std::vector<TargetCase> cases = {
      {"a symbolic link, whose file stays",
       [](const fs::path& t) {
         MakeOld(t.parent_path() / "pointed");
         fs::create_symlink("pointed", t);
       }},
      {"the user's own file in a sticky directory",
       [](const fs::path& t) {
         MakeOld(t);
         ASSERT_EQ(chown(t.c_str(), kNobody, kNobody), 0);
       },
       true, 01777},
      {"a read-only file, for root", [](const fs::path& t) { MakeOldOfRoot(t, 0444); }},
      // Named straight away: a temporary name there could not be removed.
      {"none, in an append-only directory", [](const fs::path&) {}, false, 0755, FS_APPEND_FL},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = Run(c);
    EXPECT_EQ(result.output, Transcript("Output File = plain.QELM\n"));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exit_code, 0);
    // The link was replaced by a regular file rather than followed, which is why "pointed" still
    // holds the old text.
    EXPECT_FALSE(fs::is_symlink(dir_ / "plain.QELM"));
    std::vector<std::string> expected = {"plain.QELM", "plain.txt", "qelm.key"};
    if (fs::exists(dir_ / "pointed")) {
      EXPECT_EQ(ReadFile(dir_ / "pointed"), "old output");
      // "pointed" sorts between "plain.txt" and "qelm.key", so it goes in at index 2, making four
      // names.
      expected.insert(expected.begin() + 2, "pointed");
    }
    EXPECT_EQ(NamesIn(dir_), expected);
    // With plain.txt gone, decrypting the new plain.QELM must recreate it with "plain", which
    // shows the replaced output holds the scrambled input.
    fs::remove(dir_ / "plain.txt");
    RunOptions options = Options({"plain.QELM"});
    options.directory = dir_;
    EXPECT_EQ(Execute(options).exit_code, 0);
    EXPECT_EQ(ReadFile(dir_ / "plain.txt"), "plain");
    fs::remove_all(dir_);
  }
}

}  // namespace
}  // namespace qelm::testing
