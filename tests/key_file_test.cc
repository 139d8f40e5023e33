// The key file in the user's configuration directory, searched after every
// other place, and the warning for a key file that others may read or change.

#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

class KeyFileTest : public EndToEndTest {
 protected:
  // The key file a run of `program` on k.txt in `directory` used, or "none".
  std::string UsedKey(const std::map<std::string, std::optional<std::string>>& environment,
                      const fs::path& program, const fs::path& directory) {
    WriteFile(directory / "k.txt", "k");
    RunOptions options = Options({"k.txt"});
    options.program = program;
    options.directory = directory;
    options.input = "typed\n";
    for (const auto& [name, value] : environment) {
      if (value) options.environment[name] = *value;
    }
    const RunResult result = Execute(options);
    const std::string marker = "Using secret key from file = ";
    const std::size_t at = result.output.find(marker);
    if (at == std::string::npos) return "none";
    return result.output.substr(at + marker.size(),
                                result.output.find('\n', at) - at - marker.size());
  }
  std::string UsedKey(const std::map<std::string, std::optional<std::string>>& environment,
                      const fs::path& program) {
    return UsedKey(environment, program, work_);
  }

  fs::path home_ = root_ / "home";
  fs::path xdg_ = root_ / "xdg";
};

TEST_F(KeyFileTest, UserConfigDirectoryComesLast) {
  struct Case {
    const char* what;
    std::optional<std::string> xdg_config_home;
    std::optional<std::string> home;
    // Where the key is put; the run should find it there, or none.
    fs::path key_directory;
    bool found;
  };
  const std::vector<Case> cases = {
      {"XDG_CONFIG_HOME", xdg_.string(), home_.string(), xdg_ / "qelm", true},
      {"XDG_CONFIG_HOME with a final /", xdg_.string() + "/", home_.string(), xdg_ / "qelm",
       true},
      {"XDG_CONFIG_HOME over ~/.config", xdg_.string(), home_.string(),
       home_ / ".config/qelm", false},
      {"~/.config without XDG_CONFIG_HOME", std::nullopt, home_.string(),
       home_ / ".config/qelm", true},
      {"~/.config for an empty XDG_CONFIG_HOME", "", home_.string(), home_ / ".config/qelm",
       true},
      {"~/.config for a relative XDG_CONFIG_HOME", "xdg", home_.string(),
       home_ / ".config/qelm", true},
      {"nothing without either", std::nullopt, std::nullopt, home_ / ".config/qelm", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(c.key_directory);
    WriteKeyFile("configured", c.key_directory);
    // A relative XDG_CONFIG_HOME would be taken from the current directory.
    fs::create_directories(work_ / "xdg/qelm");
    WriteKeyFile("relative", work_ / "xdg/qelm");
    const std::map<std::string, std::optional<std::string>> environment = {
        {"XDG_CONFIG_HOME", c.xdg_config_home}, {"HOME", c.home}};
    EXPECT_EQ(UsedKey(environment, program_),
              c.found ? (c.key_directory / "qelm.key").string() : "none");
    fs::remove_all(xdg_);
    fs::remove_all(home_);
    fs::remove_all(work_ / "xdg");
  }
}

TEST_F(KeyFileTest, UserConfigDirectoryChangesNoKeyFoundElsewhere) {
  const std::map<std::string, std::optional<std::string>> environment = {
      {"XDG_CONFIG_HOME", xdg_.string()}};
  fs::create_directories(xdg_ / "qelm");
  // Named after the program, as everywhere else.
  const fs::path tool = InstallProgram(bin_, "my.tool");
  WriteFile(xdg_ / "qelm/my.tool.key", "configured");
  fs::permissions(xdg_ / "qelm/my.tool.key", fs::perms(0600));
  EXPECT_EQ(UsedKey(environment, tool), (xdg_ / "qelm/my.tool.key").string());
  // The last of the fallback directories.
  fs::create_directories(root_ / "nwdoscfg");
  WriteFile(root_ / "nwdoscfg/my.tool.key", "fallback");
  fs::permissions(root_ / "nwdoscfg/my.tool.key", fs::perms(0600));
  std::map<std::string, std::optional<std::string>> with_fallback = environment;
  with_fallback["NWDOSCFG"] = (root_ / "nwdoscfg").string();
  EXPECT_EQ(UsedKey(with_fallback, tool), (root_ / "nwdoscfg/my.tool.key").string());
  WriteFile(path_dir_ / "my.tool.key", "path");
  fs::permissions(path_dir_ / "my.tool.key", fs::perms(0600));
  EXPECT_EQ(UsedKey(environment, tool), (path_dir_ / "my.tool.key").string());
}

// A "\" in a directory the system names (the current directory, the
// program's, PATH, XDG_CONFIG_HOME, HOME) belongs to a name there: the key file
// is looked for in that directory, never in the one the "\" read as a
// separator would name.
TEST_F(KeyFileTest, BackslashInDirectoriesTheSystemNamesIsACharacter) {
  const fs::path odd = root_ / "b" / "a\\b";
  const fs::path separated = root_ / "b" / "a" / "b";
  struct Case {
    const char* what;
    fs::path key_directory;  // below `odd` and below `separated`
    std::map<std::string, std::optional<std::string>> environment;
    bool beside_the_program;
    bool run_in_odd;
  };
  const std::vector<Case> cases = {
      {"the current directory", "", {}, false, true},
      {"the program's directory", "", {}, true, false},
      {"PATH", "", {{"PATH", odd.string()}}, false, false},
      {"XDG_CONFIG_HOME", "qelm", {{"XDG_CONFIG_HOME", odd.string()}}, false, false},
      {"HOME", ".config/qelm", {{"HOME", odd.string()}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& dir : {odd, separated}) {
      fs::create_directories(dir / c.key_directory);
      WriteKeyFile(dir == odd ? "wanted" : "another", dir / c.key_directory);
    }
    const fs::path program = c.beside_the_program ? InstallProgram(odd) : program_;
    const fs::path directory = c.run_in_odd ? odd : work_;
    EXPECT_EQ(UsedKey(c.environment, program, directory),
              (odd / c.key_directory / "qelm.key").string());
    // With no key file there, none is used.
    fs::remove(odd / c.key_directory / "qelm.key");
    EXPECT_EQ(UsedKey(c.environment, program, directory), "none");
    fs::remove_all(root_ / "b");
  }
}

// The warning goes to standard error; the console transcript stays as it is.
TEST_F(KeyFileTest, KeyFileOthersMayAccessIsWarnedAbout) {
  WriteFile(work_ / "k.txt", "k");
  const fs::path key = work_ / "qelm.key";
  WriteKeyFile("a key", work_);
  const RunResult private_run = Execute(Options({"k.txt"}));
  ASSERT_EQ(private_run.exit_code, 0);
  ASSERT_EQ(private_run.errors, "");
  const std::string warning =
      "qelm: warning: " + key.string() + ": other users may read or change this key file\n";
  struct Case {
    mode_t mode;
    bool warned;
  };
  for (const Case& c : {Case{0400, false}, Case{0700, false}, Case{0611, false},
                        Case{0640, true}, Case{0620, true}, Case{0604, true}, Case{0602, true},
                        Case{0644, true}}) {
    SCOPED_TRACE(c.mode);
    fs::remove(work_ / "k.QELM");
    ASSERT_EQ(chmod(key.c_str(), c.mode), 0);
    const RunResult result = Execute(Options({"k.txt"}));
    EXPECT_EQ(result.output, private_run.output);
    EXPECT_EQ(result.errors, c.warned ? warning : "");
    EXPECT_EQ(result.exit_code, 0);
    fs::remove(work_ / "k.txt");
    ASSERT_EQ(Execute(Options({"k.QELM"})).exit_code, 0);
    EXPECT_EQ(ReadFile(work_ / "k.txt"), "k");
  }
  // A key file that gives no key is not the key used.
  WriteFile(key, "\n");
  ASSERT_EQ(chmod(key.c_str(), 0666), 0);
  const RunResult unused = Qelm("k.txt", "typed");
  EXPECT_NE(unused.output.find(kPrompt), std::string::npos) << unused.output;
  EXPECT_EQ(unused.errors, "");
}

}  // namespace
}  // namespace qelm::testing
