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

// The files both `make install` and the package put below `prefix`, with
// those only one of them adds, sorted.
std::vector<std::string> InstalledFiles(const std::string& prefix,
                                        const std::string& own_file) {
  std::vector<std::string> files = {
      prefix + "/bin/qelm",          prefix + "/share/doc/qelm/README.md",
      prefix + "/share/doc/qelm/changelog.gz", prefix + "/share/doc/qelm/copyright",
      prefix + "/share/man/man1/qelm.1.gz",    prefix + "/" + own_file};
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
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

// What `make install` runs, into a scratch root; then `make uninstall` as a
// user gives it, without a build tree (as after `make clean`), twice.
TEST_F(PackageTest, InstallThenUninstallTwiceLeavesNothing) {
  const std::optional<fs::path> make = Tool("make");
  if (!make) GTEST_SKIP() << "needs make (Debian package make), which make test installs";
  const RunResult install = Run(QELM_CMAKE, {"--install", kBuildDir.string(), "--component",
                                             "qelm", "--prefix", "/usr/local", "--strip"},
                                {{"DESTDIR", scratch_.string()}});
  ASSERT_EQ(install.exit_code, 0) << install.output << install.errors;
  const std::vector<std::string> installed =
      InstalledFiles("usr/local", "share/qelm/installed_files.txt");
  EXPECT_EQ(FilesUnder(scratch_), installed);
  // The list names the files where a staged root copied into place has them.
  std::vector<std::string> listed;
  for (const std::string& file : installed) listed.push_back("/" + file);
  EXPECT_EQ(SortedLines(ReadFile(scratch_ / "usr/local/share/qelm/installed_files.txt")), listed);
  ExpectRuns(scratch_ / "usr/local/bin/qelm");

  const std::vector<std::string> uninstall = {"-C", kSourceDir.string(), "uninstall",
                                              "DESTDIR=" + scratch_.string(),
                                              "BUILD=" + (root_ / "no-build-tree").string()};
  const RunResult first = Run(*make, uninstall);
  ASSERT_EQ(first.exit_code, 0) << first.output << first.errors;
  EXPECT_EQ(FilesUnder(scratch_), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(scratch_ / "usr/local/share/doc/qelm"));
  EXPECT_FALSE(fs::exists(scratch_ / "usr/local/share/qelm"));
  EXPECT_TRUE(fs::exists(scratch_ / "usr/local/bin"));  // shared with other programs

  const RunResult second = Run(*make, uninstall);
  EXPECT_EQ(second.exit_code, 0) << second.output << second.errors;
  EXPECT_EQ(second.errors, "");
  EXPECT_NE(second.output.find("qelm is not installed here: there is no " + scratch_.string() +
                               "/usr/local/share/qelm/installed_files.txt"),
            std::string::npos)
      << second.output;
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
  EXPECT_EQ(FilesUnder(scratch_), InstalledFiles("usr", "share/lintian/overrides/qelm"));
  ExpectRuns(scratch_ / "usr/bin/qelm");

  const RunResult check = Run(*lintian, {"--fail-on", "error", deb.string()});
  EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
  // No error and no warning: the one false alarm, for a static-pie program, is overridden.
  EXPECT_EQ(check.output.find("E: "), std::string::npos) << check.output;
  EXPECT_EQ(check.output.find("W: "), std::string::npos) << check.output;
}

}  // namespace
}  // namespace qelm::testing
