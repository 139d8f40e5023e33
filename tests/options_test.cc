// "--help" and "--version" alone on the command line: the usage text or the
// title, and a clean exit. Any other spelling still names a file.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

std::string HelpLines(const std::string& key_file) {
  return Lines({
      "",
      "Key file: " + key_file,
      "Looked for in the current directory, the program's directory, each directory",
      "of PATH, then /DOS, /WINDOWS, /NWDOS, the directories named by windir and",
      "NWDOSCFG, /NWCLIENT, /OPENDOS, and last in $XDG_CONFIG_HOME/qelm (by default",
      "~/.config/qelm). Without a key file a pass phrase is asked for, twice when",
      "encrypting at a terminal.",
      "Environment: PATH, windir, NWDOSCFG, XDG_CONFIG_HOME, HOME (the key file),",
      "QELM_THREADS (threads to use), QELM_KERNELS (portable: no processor-specific",
      "cipher code).",
      "Exit codes: man qelm",
  });
}

TEST_F(EndToEndTest, HelpAndVersionAnswerWithoutTouchingFiles) {
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    int exit_code;
  };
  // With a key file present, a run that took an argument as a file name would not stop at a
  // prompt, so its output would show up in the OtherFiles check at the end.
  WriteKeyFile("a key", work_);
  for (const Case& c : {
           // Only a single --help or --version is answered. --help prints the title, a blank line,
           // the usage text and the help lines. --version prints the title and the version lines
           // with no blank line. Any other argument alongside either prints the title, a blank
           // line and the usage text, and exits with 1.
           Case{{"--help"}, Lines({kTitle, ""}) + kUsage + HelpLines("qelm.key"), 0},
           Case{{"--version"}, Lines({kTitle}) + kVersionLines, 0},
           Case{{"--help", "--version"}, Lines({kTitle, ""}) + kUsage, 1},
           Case{{"--version", "x"}, Lines({kTitle, ""}) + kUsage, 1},
       }) {
    // Cases that share a first argument differ in count, giving for example "--help of 1" and
    // "--help of 2".
    SCOPED_TRACE(c.arguments.front() + " of " + std::to_string(c.arguments.size()));
    const RunResult result = Execute(Options(c.arguments));
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exit_code, c.exit_code);
    // Only the key file is left in the directory, so no case read or wrote a file.
    EXPECT_EQ(OtherFiles({"qelm.key"}), std::vector<std::string>{});
  }
}

// The key file's name follows the program's.
TEST_F(EndToEndTest, HelpNamesTheKeyFileAfterTheProgram) {
  RunOptions options = Options({"--help"});
  // The program installed as my.tool must name its key file my.tool.key.
  options.program = InstallProgram(bin_, "my.tool");
  const RunResult result = Execute(options);
  EXPECT_EQ(result.output, Lines({kTitle, ""}) + kUsage + HelpLines("my.tool.key"));
  EXPECT_EQ(result.exit_code, 0);
}

TEST_F(EndToEndTest, OtherSpellingsNameFiles) {
  struct Case {
    std::string argument;
    std::string file;
    std::string output;
  };
  WriteKeyFile("a key", work_);
  for (const Case& c : {
           // "./--help" is a path, not the option, and names the file --help in the current
           // directory; the output takes the bare name. For "--help.txt" the .txt extension gives
           // way to .QELM, so its output is "--help.QELM" as well.
           Case{"./--help", "--help", "--help.QELM"},
           Case{"./--version", "--version", "--version.QELM"},
           Case{"--HELP", "--HELP", "--HELP.QELM"},
           Case{"-h", "-h", "-h.QELM"},
           Case{"--versions", "--versions", "--versions.QELM"},
           Case{"--help.txt", "--help.txt", "--help.QELM"},
       }) {
    SCOPED_TRACE(c.argument);
    WriteFile(work_ / c.file, "content of " + c.file);
    const RunResult result = Execute(Options({c.argument}));
    EXPECT_TRUE(result.output.ends_with("Input File = " + c.argument + "\nScrambling: " +
                                        "Output File = " + c.output + "\n"))
        << result.output;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(OtherFiles({"qelm.key", c.file, c.output}), std::vector<std::string>{});
    EXPECT_GT(fs::file_size(work_ / c.output), c.file.size());
    // Both files are removed so that the next case starts with only qelm.key, which is what
    // OtherFiles expects.
    fs::remove(work_ / c.file);
    fs::remove(work_ / c.output);
  }
}

}  // namespace
}  // namespace qelm::testing
