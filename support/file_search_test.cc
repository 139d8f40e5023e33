/*
 * Tests environment lookup, SearchDirList and FindFile in a temporary current directory that holds
 * an empty a and a b with k.key and sub/k.key. Expected paths are spelled through Routine, the
 * program's form of a native path. The FindFile cases set PATH and unset windir and NWDOSCFG, so
 * only the directories a case adds can match.
 */
#include "support/file_search.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/environment.h"
#include "support/path.h"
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

TEST(EnvValueTest, TakesTheValueWithinTheFirst255CharactersOfTheEntry) {
  const std::string name = "QELM_LONG_VAR";
  ScopedEnv variable(name.c_str(), std::string(300, 'v'));
  // The entry "QELM_LONG_VAR=" plus its value is cut to 255 characters: 255 - 13 - 1 leaves 241
  // "v".
  EXPECT_EQ(EnvValue(name), std::string(255 - name.size() - 1, 'v'));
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
           // Empty elements are skipped, a final "\" is not doubled, relative elements and "/"
           // work, and the name's own directory is appended to each element. Spaces are not
           // trimmed, and a name that exists as given comes back unchanged.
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
  // and the fallback directories.
  FindFileTest()
      : path_("PATH", (dir_ / "a").string() + ":" + (dir_ / "b").string()),
        windir_("windir", std::nullopt),
        nwdoscfg_("NWDOSCFG", std::nullopt) {}

  ScopedEnv path_;
  // Unset, so the fallback list holds only the fixed directories plus the ones a case adds.
  ScopedEnv windir_;
  ScopedEnv nwdoscfg_;
};

TEST_F(FindFileTest, SearchesTheCurrentDirectoryThenPathInOrder) {
  // With no program path the first list begins with the current directory, then a and b from PATH,
  // so each newly written file takes over from the earlier match.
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
  // windir comes before NWDOSCFG in the fallback list, so w wins once it holds the file.
  ScopedEnv windir("windir", (dir_ / "w").string());
  EXPECT_EQ(FindFile("only.key").path, Routine(dir_ / "w/only.key"));
}

TEST_F(FindFileTest, ReportsTheNameUnchangedWhenNotFound) {
  const FoundFile result = FindFile("missing.key");
  EXPECT_FALSE(result.found);
  // When nothing is found, the path is the name as given, not expanded.
  EXPECT_EQ(result.path, "missing.key");
}

TEST_F(FindFileTest, IgnoresPathBeyond255Characters) {
  WriteFile(dir_ / "a/far.key", "far");
  // A 261-character first PATH element pushes a past the 255-character limit, so a is not
  // searched.
  ScopedEnv path("PATH", "/" + std::string(260, 'x') + ":" + (dir_ / "a").string());
  EXPECT_FALSE(FindFile("far.key").found);
}

}  // namespace
}  // namespace qelm
