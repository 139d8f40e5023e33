// What a user or a packager installs: the hardened program, the manual page,
// `make install` with `make uninstall`, and the Debian package, each unpacked
// into a scratch root where its program has to run.

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

const fs::path kBuildDir = QELM_BUILD_DIR;
const fs::path kSourceDir = QELM_SOURCE_DIR;

// A tool of the system, or nothing where the machine lacks it.
std::optional<fs::path> Tool(const std::string& name) {
  for (const char* directory : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
    const fs::path candidate = fs::path(directory) / name;
    if (fs::exists(candidate)) return candidate;
  }
  return std::nullopt;
}

// The regular files below `root`, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> InstalledFiles(const std::string& prefix) {
  return {prefix + "/bin/qelm", prefix + "/share/doc/qelm/README.md",
          prefix + "/share/doc/qelm/changelog.gz", prefix + "/share/doc/qelm/copyright",
          prefix + "/share/man/man1/qelm.1.gz"};
}

class PackageTest : public EndToEndTest {
 protected:
  RunResult Run(const fs::path& tool, std::vector<std::string> arguments,
                std::map<std::string, std::string> environment = {}) const {
    RunOptions options;
    options.program = tool;
    options.arguments = std::move(arguments);
    options.directory = root_.path();
    options.environment = std::move(environment);
    options.environment.emplace("PATH", "/usr/sbin:/usr/bin:/sbin:/bin");
    options.environment.emplace("HOME", root_.path().string());
    options.environment.emplace("LC_ALL", "C.UTF-8");
    return Execute(options);
  }

  // An installed program encrypts and decrypts a file in work/ with a key
  // file, and answers --version.
  void ExpectRuns(const fs::path& installed) {
    ASSERT_TRUE(fs::exists(installed)) << installed;
    program_ = installed;
    const RunResult version = Execute(Options({"--version"}));
    EXPECT_EQ(version.output, Lines({kTitle}) + kVersionLines);
    EXPECT_EQ(version.exit_code, 0);

    const std::string content = RandomBytes(50000, 11);
    WriteKeyFile("installed", work_);
    WriteFile(work_ / "data.bin", content);
    ASSERT_EQ(Execute(Options({"data.bin"})).exit_code, 0);
    fs::remove(work_ / "data.bin");
    const RunResult decrypted = Execute(Options({"data.QELM"}));
    EXPECT_TRUE(decrypted.output.ends_with("Output File = data.bin\n")) << decrypted.output;
    EXPECT_EQ(ReadFile(work_ / "data.bin"), content);
  }

  fs::path scratch_ = root_ / "scratch";
};

// Static and position-independent, with every relocation done at start-up and
// then made read-only (full RELRO).
TEST_F(PackageTest, ProgramIsStaticPieWithFullRelro) {
  const std::optional<fs::path> readelf = Tool("readelf");
  if (!readelf) GTEST_SKIP() << "needs readelf (Debian package binutils), which g++ brings";
  const RunResult segments = Run(*readelf, {"--wide", "--program-headers", BuiltProgram()});
  const RunResult dynamic = Run(*readelf, {"--wide", "--dynamic", BuiltProgram()});
  ASSERT_EQ(segments.exit_code, 0) << segments.errors;
  EXPECT_NE(segments.output.find("GNU_RELRO"), std::string::npos);
  EXPECT_EQ(segments.output.find("INTERP"), std::string::npos);
  EXPECT_NE(dynamic.output.find("(FLAGS)              BIND_NOW"), std::string::npos);
  EXPECT_NE(dynamic.output.find("Flags: NOW PIE"), std::string::npos);
  EXPECT_EQ(dynamic.output.find("(NEEDED)"), std::string::npos);
}

TEST_F(PackageTest, ManualPageFormatsWithoutWarnings) {
  const std::optional<fs::path> man = Tool("man");
  if (!man) GTEST_SKIP() << "needs man (Debian package man-db), which make test installs";
  const RunResult result =
      Run(*man, {"--warnings", "-E", "UTF-8", "-l", (kSourceDir / "man/qelm.1").string()},
          {{"MANWIDTH", "80"}});
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.exit_code, 0);
  for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "THE KEY",
                              "EXIT STATUS", "FILE FORMAT", "THE KEY CHECK", "SECURITY"}) {
    EXPECT_NE(result.output.find(std::string("\n") + heading + "\n"), std::string::npos)
        << heading;
  }
}

// The list of installed files is what `make uninstall` reads: a test install
// must not replace the one a user's `make install` left.
class ManifestKept final {
 public:
  ManifestKept() {
    if (fs::exists(manifest_)) fs::copy_file(manifest_, saved_);
  }
  ~ManifestKept() {
    fs::remove(manifest_);
    if (fs::exists(saved_)) fs::rename(saved_, manifest_);
  }

 private:
  fs::path manifest_ = kBuildDir / "installed_files.txt";
  fs::path saved_ = kBuildDir / "installed_files.txt.kept-by-test";
};

TEST_F(PackageTest, InstallThenUninstallLeavesNothing) {
  ManifestKept manifest;
  const RunResult install = Run(QELM_CMAKE, {"--install", kBuildDir.string(), "--component",
                                             "qelm", "--prefix", "/usr/local", "--strip"},
                                {{"DESTDIR", scratch_.string()}});
  ASSERT_EQ(install.exit_code, 0) << install.output << install.errors;
  EXPECT_EQ(FilesUnder(scratch_), InstalledFiles("usr/local"));
  ExpectRuns(scratch_ / "usr/local/bin/qelm");

  const RunResult uninstall = Run(QELM_CMAKE, {"--build", kBuildDir.string(), "--target",
                                               "uninstall"});
  ASSERT_EQ(uninstall.exit_code, 0) << uninstall.output << uninstall.errors;
  EXPECT_EQ(FilesUnder(scratch_), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(scratch_ / "usr/local/share/doc/qelm"));
  EXPECT_TRUE(fs::exists(scratch_ / "usr/local/bin"));  // shared with other programs
}

TEST_F(PackageTest, DebianPackageInstallsAndRunsInScratchRoot) {
  const std::optional<fs::path> dpkg_deb = Tool("dpkg-deb");
  const std::optional<fs::path> lintian = Tool("lintian");
  if (!dpkg_deb || !lintian) {
    GTEST_SKIP() << "needs dpkg-deb and lintian (Debian packages dpkg and lintian), which "
                    "make test installs";
  }
  const fs::path out = root_ / "out";
  const RunResult cpack = Run(QELM_CPACK, {"-G", "DEB", "-B", out.string(), "--config",
                                           (kBuildDir / "CPackConfig.cmake").string()});
  ASSERT_EQ(cpack.exit_code, 0) << cpack.output << cpack.errors;
  const fs::path deb = out / "qelm_1.0.1_amd64.deb";
  ASSERT_TRUE(fs::exists(deb)) << cpack.output;

  const RunResult fields = Run(*dpkg_deb, {"--field", deb.string(), "Package", "Version",
                                           "Section", "Depends"});
  EXPECT_EQ(fields.output, "Package: qelm\nVersion: 1.0.1\nSection: utils\n");
  ASSERT_EQ(Run(*dpkg_deb, {"-x", deb.string(), scratch_.string()}).exit_code, 0);
  EXPECT_EQ(FilesUnder(scratch_), InstalledFiles("usr"));
  ExpectRuns(scratch_ / "usr/bin/qelm");

  const RunResult check = Run(*lintian, {"--fail-on", "error", deb.string()});
  EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
  EXPECT_EQ(check.output.find("E: "), std::string::npos) << check.output;
}

}  // namespace
}  // namespace qelm::testing
