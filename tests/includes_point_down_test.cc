// The check of the source tree's layers, run on a small tree with one planted
// include each: it must refuse what breaks the layers and let the rest be.

#include <gtest/gtest.h>

#include <string>

#include "tests/program_run.h"
#include "tests/temp_dir.h"

namespace qelm::testing {
namespace {

// One planted include: the file it goes in, relative to the tree's root, the text written after
// "#include", and what the check must print after the file's name.
struct Case {
  std::string file;
  std::string include;
  std::string refusal;  // empty where the include is allowed
};

// Lets GoogleTest name a failing parameter by its file and include only, since the refusal text is
// long or empty.
void PrintTo(const Case& c, std::ostream* out) { *out << c.file << ": " << c.include; }

class IncludesPointDownTest : public ::testing::TestWithParam<Case> {};

TEST_P(IncludesPointDownTest, RefusesWhatBreaksTheLayers) {
  const Case& c = GetParam();
  const TempDir tree;
  // The layers are listed lowest first, as the cases read them: cipher/ may include from platform/
  // but not from runtime/.
  for (const char* layer : {"text", "platform", "cipher", "runtime", "container", "driver"}) {
    std::filesystem::create_directory(tree / layer);
  }
  // Some planted files sit one level deeper, such as cipher/x86_64/, so their own directory is
  // made first.
  std::filesystem::create_directories((tree / c.file).parent_path());
  // The file holds nothing but the one include line, so any refusal comes from that line.
  WriteFile(tree / c.file, "#include " + c.include + "\n");

  RunOptions options;
  options.program = "/bin/sh";
  // QELM_INCLUDES_CHECK is a script run by /bin/sh and given the tree's root to check.
  options.arguments = {QELM_INCLUDES_CHECK, tree.path().string()};
  options.directory = tree.path();
  // A short PATH lets the script find only the system's tools.
  options.environment = {{"PATH", "/usr/bin:/bin"}};
  const RunResult result = Execute(options);
  // A refused include gives exit code 1 and exactly one line on standard error, such as
  // "cipher/crypt.cc includes from runtime/, a layer above its own"; an allowed one gives 0 and no
  // errors.
  EXPECT_EQ(result.exit_code, c.refusal.empty() ? 0 : 1);
  EXPECT_EQ(result.errors, c.refusal.empty() ? "" : c.file + c.refusal + "\n");
}

// Most refusals have an allowed counterpart: a lower layer, a test file such as crypt_test.cc or
// command_line_test.cc, or a system header under platform/. <immintrin.h> and <thread> are allowed
// anywhere.
INSTANTIATE_TEST_SUITE_P(
    PlantedIncludes, IncludesPointDownTest,
    ::testing::Values(
        Case{"cipher/crypt.cc", "\"runtime/run_end.h\"",
             " includes from runtime/, a layer above its own"},
        Case{"cipher/x86_64/kernel.cc", "\"container/format.h\"",
             " includes from container/, a layer above its own"},
        Case{"platform/console.cc", "\"cipher/crypt.h\"",
             " includes from cipher/, a layer above its own"},
        Case{"runtime/path.cc", "\"cipher/crypt.h\"", ""},
        Case{"cipher/crypt.cc", "\"platform/platform.h\"", ""},
        Case{"cipher/crypt_test.cc", "\"tests/temp_dir.h\"", ""},
        Case{"container/format.cc", "<unistd.h>", " includes <unistd.h>, which only platform/ may"},
        Case{"runtime/path.cc", "<sys/stat.h>", " includes <sys/stat.h>, which only platform/ may"},
        Case{"driver/main.cc", "<windows.h>", " includes <windows.h>, which only platform/ may"},
        Case{"text/text.h", "<fcntl.h>", " includes <fcntl.h>, which only platform/ may"},
        Case{"platform/posix/files.cc", "<sys/stat.h>", ""},
        Case{"platform/win32/files.cc", "<windows.h>", ""},
        Case{"driver/command_line_test.cc", "<unistd.h>", ""},
        Case{"cipher/x86_64/bextr.cc", "<immintrin.h>", ""},
        Case{"container/threads.cc", "<thread>", ""}));

}  // namespace
}  // namespace qelm::testing
