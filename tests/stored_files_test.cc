// The stored encrypted files of tests/data/, restored by every build's program
// run as a user runs it: the x86-64 build's in its own tests, the other
// processors' under their emulators in the cross tests.

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/stored_files.h"
#include "tests/temp_dir.h"
#include "tests/tested_programs.h"

namespace qelm::testing {
namespace {

class StoredFilesTest : public ::testing::TestWithParam<TestedProgram> {};

TEST_P(StoredFilesTest, RestoredByteForByte) {
  const TempDir work;
  StoredFileReader reader;
  reader.directory = work.path();
  reader.decrypt = [&](const std::string& input, const std::optional<std::string>& piped,
                       const std::map<std::string, std::string>& environment) {
    RunOptions options = GetParam().Options({input}, work.path());
    options.input = piped;
    options.environment = environment;
    // A run of the whole suite with the fallback kernels reaches the program too.
    if (const char* kernels = std::getenv("QELM_KERNELS")) {
      options.environment["QELM_KERNELS"] = kernels;
    }
    return Execute(options);
  };
  reader.key_file_shown = (work.path() / "qelm.key").string();
  reader.line_end = "\n";
  ExpectStoredFilesRestored(reader);
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, StoredFilesTest, ::testing::ValuesIn(TestedPrograms()),
                         [](const auto& program) { return program.param.build; });

}  // namespace
}  // namespace qelm::testing
