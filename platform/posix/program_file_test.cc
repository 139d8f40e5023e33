/*
 * Checks ProgramFile in a temporary tree laid out as the fixture describes: a readable self link
 * wins outright, and otherwise the invoked name is resolved or searched for along a given path.
 * Expected paths are built on the canonical temp root, so they compare equal with what realpath
 * gives.
 */
#include "platform/posix/program_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace qelm::platform::posix {
namespace {

namespace fs = std::filesystem;
using testing::ScopedCurrentDirectory;
using testing::TempDir;
using testing::WriteFile;

fs::path Created(const fs::path& dir) {
  fs::create_directories(dir);
  return dir;
}

// The current directory cwd/ holds an executable prog and a link to bin/prog;
// bin/ holds an executable prog, plain/ a prog that is not executable, and
// dir/ a directory named prog.
class ProgramFileTest : public ::testing::Test {
 protected:
  // Runs after every member is set up, so cwd/ and bin/ exist and the process already works in
  // cwd/.
  ProgramFileTest() {
    fs::create_directories(root_ / "plain");
    fs::create_directories(root_ / "dir/prog");
    for (const fs::path& file : {cwd_ / "prog", bin_ / "prog", root_ / "plain/prog"}) {
      WriteFile(file, "#!/bin/sh\n");
      fs::permissions(file, fs::perms(file.parent_path() == root_ / "plain" ? 0644 : 0755));
    }
    fs::create_symlink(bin_ / "prog", cwd_ / "link");
  }

  TempDir root_;
  // Each member uses those declared before it: root_, then cwd_, bin_ and the directory change
  // in_.
  const fs::path cwd_ = Created(fs::canonical(root_.path()) / "cwd");
  const fs::path bin_ = Created(cwd_.parent_path() / "bin");
  ScopedCurrentDirectory in_{cwd_};
};

TEST_F(ProgramFileTest, TakesTheSelfLinkWhereItCanBeRead) {
  EXPECT_EQ(ProgramFile((cwd_ / "link").c_str(), "prog", cwd_.string()), (bin_ / "prog").string());
}

TEST_F(ProgramFileTest, FindsTheInvokedNameWithoutTheSelfLink) {
  const std::string plain = (root_ / "plain").string();
  const std::string dir = (root_ / "dir").string();
  const std::string bin = bin_.string();
  struct Case {
    std::string invoked_as;
    std::string search_path;
    fs::path found;
  };
  for (const Case& c : {
           // plain/prog is not executable and dir/prog is a directory, so both are passed over for
           // bin/prog; an empty element, or an empty search path, means cwd/.
           Case{"prog", plain + ":" + dir + ":" + bin, bin_ / "prog"},
           Case{"prog", bin + ":" + cwd_.string(), bin_ / "prog"},
           Case{"prog", plain + "::" + bin, cwd_ / "prog"},
           Case{"prog", "", cwd_ / "prog"},
           Case{"prog", plain + ":" + dir, ""},
           Case{"link", cwd_.string(), bin_ / "prog"},
           Case{"../bin/prog", "", bin_ / "prog"},
           Case{"./link", bin, bin_ / "prog"},
           Case{bin + "/prog", "", bin_ / "prog"},
           Case{"missing", bin, ""},
           Case{"./missing", bin, ""},
           Case{"", bin, ""},
       }) {
    SCOPED_TRACE(c.invoked_as + " along " + c.search_path);
    // A self link that cannot be read sends every case to the invoked name.
    EXPECT_EQ(ProgramFile("/nonexistent/self/exe", c.invoked_as, c.search_path), c.found.string());
  }
}

}  // namespace
}  // namespace qelm::platform::posix
