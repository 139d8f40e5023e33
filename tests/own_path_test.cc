// The program finds its own file, and so its key file, where /proc is missing:
// from the first word of its command line.

#include <string>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

// AddressSanitizer's leak check reads /proc: in such a build it fails every
// run without /proc at its exit (exit code 1), after all that is checked here.
constexpr int kExitCode = QELM_LEAK_CHECK ? 1 : 0;

TEST_F(EndToEndTest, FindsItsOwnFileWithoutProc) {
  if (const std::string why = WhyProcCannotBeHidden(); !why.empty()) GTEST_SKIP() << why;
  WriteKeyFile("beside the program", bin_);
  // What the program took for its key file when it could not find itself.
  WriteFile(work_ / ".key", "nameless");
  WriteFile(work_ / "p.txt", "p");
  const std::string key_line = "Using secret key from file = " + (bin_ / "qelm.key").string();
  struct Case {
    std::string invoked_as;
    std::string path;
    bool key_found;
  };
  for (const Case& c : {
           Case{"qelm", path_dir_.string() + ":" + bin_.string(), true},
           Case{"../bin/qelm", path_dir_.string(), true},
           Case{program_.string(), path_dir_.string(), true},
           Case{"qelm", path_dir_.string(), false},
       }) {
    SCOPED_TRACE(c.invoked_as + " along " + c.path);
    RunOptions options = Options({"p.txt"});
    options.invoked_as = c.invoked_as;
    options.environment["PATH"] = c.path;
    options.without_proc = true;
    options.input = "typed\n";
    const RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, kExitCode);
    const std::string key = c.key_found ? key_line : kPrompt + "\n";
    EXPECT_EQ(result.output.substr(0, result.output.find("Initializing")),
              Lines({kTitle, "", key}));
  }
}

// A program that cannot find its own file cannot tell its key file's name:
// --help says that none is looked for, and why.
TEST_F(EndToEndTest, HelpWithoutItsOwnFileNamesNoKeyFile) {
  if (const std::string why = WhyProcCannotBeHidden(); !why.empty()) GTEST_SKIP() << why;
  RunOptions options = Options({"--help"});
  options.invoked_as = "qelm";
  options.without_proc = true;
  const RunResult result = Execute(options);
  EXPECT_EQ(result.output,
            Lines({kTitle, ""}) + kUsage +
                Lines({
                    "",
                    "Key file: none. It is named after the program's own file, which the",
                    "program cannot find here (no /proc, and the name it was started by leads",
                    "to no file), so no key file is looked for. A pass phrase is asked for,",
                    "twice when encrypting at a terminal.",
                    "Environment: PATH, windir, NWDOSCFG, XDG_CONFIG_HOME, HOME (the key file),",
                    "QELM_THREADS (threads to use), QELM_KERNELS (portable: no processor-specific",
                    "cipher code).",
                    "Exit codes: man qelm",
                }));
  EXPECT_EQ(result.exit_code, kExitCode);
}

}  // namespace
}  // namespace qelm::testing
