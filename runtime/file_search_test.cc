#include "runtime/file_search.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "runtime/environment.h"
#include "runtime/path.h"
#include "tests/posix_fixtures.h"
#include "tests/temp_dir.h"

namespace qelm {
namespace {

using testing::ScopedCurrentDirectory;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

// The program's form of a native path.
std::string Routine(const std::filesystem::path& native) {
  std::string path = "C:" + native.string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

TEST(EnvValueTest, MatchesNamesInAnyLetterCase) {
  ScopedEnv variable("QELM_Test_Var", "value=with=equals");
  EXPECT_EQ(EnvValue("QELM_TEST_VAR"), "value=with=equals");
  EXPECT_EQ(EnvValue("qelm_test_var"), "value=with=equals");
  EXPECT_EQ(EnvValue("QELM_Test_Va"), "");
  EXPECT_EQ(EnvValue("QELM_Test_Var="), "");
  EXPECT_EQ(EnvValue(""), "");
  EXPECT_EQ(EnvValue("path"), EnvValue("PATH"));
  EXPECT_EQ(EnvValue("Path"), EnvValue("PATH"));
}

TEST(EnvValueTest, TakesTheWholeValue) {
  const std::string value = std::string(300, 'v') + "=end";
  ScopedEnv variable("QELM_LONG_VAR", value);
  EXPECT_EQ(EnvValue("QELM_LONG_VAR"), value);
}

class SearchDirListTest : public ::testing::Test {
 protected:
  SearchDirListTest() : in_(dir_.path()) {
    std::filesystem::create_directories(dir_ / "a");
    std::filesystem::create_directories(dir_ / "b/sub");
    WriteFile(dir_ / "b/k.key", "b");
    WriteFile(dir_ / "b/sub/k.key", "b/sub");
  }

  TempDir dir_;
  ScopedCurrentDirectory in_;
};

TEST_F(SearchDirListTest, ReturnsTheFullPathOfTheFirstMatch) {
  const std::string a = Routine(dir_ / "a");
  const std::string b = Routine(dir_ / "b");
  const std::string found = b + "\\k.key";
  struct Case {
    std::string name;
    std::string list;
    std::string result;
  };
  for (const Case& c : {
           Case{"k.key", a + ";" + b, found},
           Case{"k.key", ";;" + a + ";;" + b + ";", found},
           Case{"k.key", a + "\\;" + b + "\\", found},
           Case{"k.key", "a;b", found},
           Case{"k.key", "a/;b/", found},
           Case{"sub\\k.key", a + ";" + b, b + "\\sub\\k.key"},
           Case{"sub/k.key", "b", b + "\\sub\\k.key"},
           Case{"k.key", a, ""},
           Case{"k.key", "", ""},
           Case{"k.key", ";;;", ""},
           Case{"k.key", " " + b, ""},
           Case{"b", "", "b"},
           Case{"b/k.key", "", "b/k.key"},
       }) {
    SCOPED_TRACE(c.name + " in " + c.list);
    EXPECT_EQ(SearchDirList(c.name, c.list), c.result);
  }
}

class FindFileTest : public SearchDirListTest {
 protected:
  // No program directory: these cases are about the current directory, PATH
  // and the fallback directories. The user's configuration stays out of reach.
  FindFileTest()
      : path_("PATH", (dir_ / "a").string() + ":" + (dir_ / "b").string()),
        windir_("windir", std::nullopt),
        nwdoscfg_("NWDOSCFG", std::nullopt),
        config_("XDG_CONFIG_HOME", (dir_ / "config").string()) {}

  ScopedEnv path_;
  ScopedEnv windir_;
  ScopedEnv nwdoscfg_;
  ScopedEnv config_;
};

TEST_F(FindFileTest, SearchesTheCurrentDirectoryThenPathInOrder) {
  EXPECT_EQ(FindFile("k.key").path, Routine(dir_ / "b/k.key"));
  WriteFile(dir_ / "a/k.key", "a");
  EXPECT_EQ(FindFile("k.key").path, Routine(dir_ / "a/k.key"));
  WriteFile(dir_ / "k.key", "here");
  const FoundFile here = FindFile("k.key");
  EXPECT_TRUE(here.found);
  EXPECT_EQ(here.path, Routine(std::filesystem::current_path() / "k.key"));
}

TEST_F(FindFileTest, FallsBackToWindirAndNwdoscfg) {
  std::filesystem::create_directories(dir_ / "w");
  std::filesystem::create_directories(dir_ / "n");
  WriteFile(dir_ / "n/only.key", "n");
  ScopedEnv nwdoscfg("NWDOSCFG", (dir_ / "n").string());
  EXPECT_EQ(FindFile("only.key").path, Routine(dir_ / "n/only.key"));
  WriteFile(dir_ / "w/only.key", "w");
  ScopedEnv windir("windir", (dir_ / "w").string());
  EXPECT_EQ(FindFile("only.key").path, Routine(dir_ / "w/only.key"));
}

TEST_F(FindFileTest, ReportsTheNameUnchangedWhenNotFound) {
  const FoundFile result = FindFile("missing.key");
  EXPECT_FALSE(result.found);
  EXPECT_EQ(result.path, "missing.key");
}

TEST_F(FindFileTest, IgnoresPathBeyond255Characters) {
  WriteFile(dir_ / "a/far.key", "far");
  ScopedEnv path("PATH", "/" + std::string(260, 'x') + ":" + (dir_ / "a").string());
  EXPECT_FALSE(FindFile("far.key").found);
}

// The first search list is the program's directory (here, without a program
// path, the current directory), ";" and PATH, at most 255 characters. The
// element b of PATH ends right where the limit falls.
TEST_F(FindFileTest, DropsThePathElementTheLimitCuts) {
  const std::string b = (dir_ / "b").string();
  const std::size_t list_start = Routine(std::filesystem::current_path()).size() + 2;
  // A directory name that takes PATH up to b, with ":" after it.
  std::string filler(255 - list_start - b.size() - 1, 'f');
  filler[0] = '/';
  struct Case {
    std::string path;
    bool found;
  };
  for (const Case& c : {
           Case{filler + ":" + b, true},
           Case{filler + ":" + b + ":/elsewhere", true},
           Case{filler + ":" + b + "ig", false},
           Case{filler + ":" + b + "/sub", false},
           Case{filler + "f:" + b, false},
       }) {
    SCOPED_TRACE(c.path);
    ScopedEnv path("PATH", c.path);
    EXPECT_EQ(FindFile("k.key").found, c.found);
  }
}

TEST_F(FindFileTest, DropsTheFallbackElementTheLimitCuts) {
  // "C:\DOS;C:\WINDOWS;C:\NWDOS;", windir, ";" and NWDOSCFG.
  std::filesystem::create_directories(dir_ / "n");
  WriteFile(dir_ / "n/only.key", "n");
  const std::string n = (dir_ / "n").string();
  std::string filler(255 - 28 - n.size() - 1, 'w');
  filler[0] = '/';
  ScopedEnv windir("windir", filler);
  ScopedEnv whole("NWDOSCFG", n);
  EXPECT_TRUE(FindFile("only.key").found);
  ScopedEnv cut("NWDOSCFG", n + "ame");
  EXPECT_FALSE(FindFile("only.key").found);
}

// A name whose full path would pass 255 characters is not found there, and
// the search goes on; cut, it could name another file.
TEST_F(FindFileTest, PassesOverPlacesWhereTheFullPathWouldBeCut) {
  const std::filesystem::path deep = testing::DirectoryOfLength(dir_.path(), 249);
  ScopedCurrentDirectory in(deep);
  // The directory and "/k.key" come to 255 characters as the system spells
  // them (257 with the program's "C:"); "kk.key", cut, would be the file
  // "kk.ke", in the current directory and in the first element of the search
  // list, the current directory again without a program.
  WriteFile(deep / "k.key", "deep");
  WriteFile(deep / "kk.ke", "decoy");
  EXPECT_EQ(FindFile("k.key").path, Routine(std::filesystem::current_path() / "k.key"));
  EXPECT_FALSE(FindFile("kk.key").found);
  std::filesystem::create_directories(dir_ / "w");
  WriteFile(dir_ / "w/kk.key", "w");
  ScopedEnv windir("windir", (dir_ / "w").string());
  EXPECT_EQ(FindFile("kk.key").path, Routine(dir_ / "w/kk.key"));
}

}  // namespace
}  // namespace qelm
