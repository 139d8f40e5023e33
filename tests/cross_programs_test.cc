// The other processors' programs, each under its emulator: files exchanged
// with the x86-64 build's program both ways, and each Debian package unpacked
// and run.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cross_builds.h"
#include "tests/end_to_end.h"
#include "tests/tested_programs.h"

namespace qelm::testing {
namespace {

// Around the chunk and around the block, and one that spans three batches.
constexpr std::size_t kLengths[] = {0, 1, 7, 8, 9, 45055, 45056, 45057, 100000, 2077143};

const TestedProgram kHost = HostProgram();

// A tool of this machine, run in `directory`.
RunResult Tool(const std::string& program, const std::vector<std::string>& arguments,
               const fs::path& directory) {
  RunOptions options;
  options.program = program;
  options.arguments = arguments;
  options.directory = directory;
  options.environment = {{"PATH", "/usr/bin:/bin"}};
  return Execute(options);
}

class CrossProgramTest : public ::testing::TestWithParam<TestedProgram> {
 protected:
  CrossProgramTest() { fs::create_directories(work_); }

  // With a key file, or with the pass phrase on a pipe.
  RunOptions Options(const TestedProgram& program, const std::string& input, bool key_file) const {
    RunOptions options = program.Options({input}, work_);
    if (!key_file) options.input = "piped pass phrase\n";
    return options;
  }

  // `from` encrypts, `to` decrypts; the file comes back byte for byte.
  void ExpectExchange(const TestedProgram& from, const TestedProgram& to, std::size_t length,
                      bool key_file) {
    SCOPED_TRACE(::testing::Message() << from.build << " to " << to.build << ", " << length
                                      << " bytes, " << (key_file ? "key file" : "pass phrase"));
    if (key_file) {
      WritePrivateFile(work_ / "qelm.key", "exchanged key\n");
    } else {
      fs::remove(work_ / "qelm.key");
    }
    const std::string plain = RandomBytes(length, static_cast<unsigned>(length));
    WriteFile(work_ / "x.dat", plain);
    const RunResult encrypted = Execute(Options(from, "x.dat", key_file));
    ASSERT_EQ(encrypted.exit_code, 0) << encrypted.output << encrypted.errors;
    fs::remove(work_ / "x.dat");
    const RunResult decrypted = Execute(Options(to, "x.QELM", key_file));
    ASSERT_EQ(decrypted.exit_code, 0) << decrypted.output << decrypted.errors;
    EXPECT_TRUE(ReadFile(work_ / "x.dat") == plain);
    fs::remove(work_ / "x.dat");
    fs::remove(work_ / "x.QELM");
  }

  TempDir root_;
  fs::path work_ = root_ / "work";
};

TEST_P(CrossProgramTest, FilesDecryptOnTheOtherBuildByteForByte) {
  for (const std::size_t length : kLengths) {
    for (const bool key_file : {true, false}) {
      ExpectExchange(GetParam(), kHost, length, key_file);
      ExpectExchange(kHost, GetParam(), length, key_file);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryProcessor, CrossProgramTest, ::testing::ValuesIn(TestedPrograms()),
                         [](const auto& program) { return program.param.build; });

class CrossPackageTest : public ::testing::TestWithParam<CrossBuild> {};

// The package `make package-cross` left in the build tree, for its
// architecture, unpacked as dpkg would install it; its program runs.
TEST_P(CrossPackageTest, UnpackedPackageRuns) {
  const CrossBuild& build = GetParam();
  fs::path package;
  for (const fs::directory_entry& entry : fs::directory_iterator(build.directory)) {
    if (entry.path().filename().string().ends_with("_" + build.architecture + ".deb")) {
      package = entry.path();
    }
  }
  ASSERT_FALSE(package.empty()) << "no package in " << build.directory;
  TempDir root;
  EXPECT_EQ(Tool("/usr/bin/dpkg-deb", {"-f", package, "Architecture"}, root.path()).output,
            build.architecture + "\n");
  ASSERT_EQ(Tool("/usr/bin/dpkg", {"-x", package, "unpacked"}, root.path()).exit_code, 0);
  TestedProgram installed = {build.architecture, build.emulator};
  installed.command.push_back((root / "unpacked" / "usr" / "bin" / "qelm").string());
  fs::create_directories(root / "work");
  WritePrivateFile(root / "work" / "qelm.key", "packaged");
  WriteFile(root / "work" / "p.txt", "from the package");
  const RunResult encrypted = Execute(installed.Options({"p.txt"}, root / "work"));
  EXPECT_EQ(encrypted.exit_code, 0) << encrypted.output << encrypted.errors;
  fs::remove(root / "work" / "p.txt");
  const RunResult decrypted = Execute(kHost.Options({"p.QELM"}, root / "work"));
  EXPECT_EQ(decrypted.exit_code, 0) << decrypted.output << decrypted.errors;
  EXPECT_EQ(ReadFile(root / "work" / "p.txt"), "from the package");
}

INSTANTIATE_TEST_SUITE_P(EveryProcessor, CrossPackageTest, ::testing::ValuesIn(CrossBuilds()),
                         [](const auto& build) { return build.param.architecture; });

}  // namespace
}  // namespace qelm::testing
