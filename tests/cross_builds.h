#ifndef QELM_TESTS_CROSS_BUILDS_H_
#define QELM_TESTS_CROSS_BUILDS_H_

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace qelm::testing {

// A build for another processor, as its CMake cache describes it.
struct CrossBuild {
  std::string architecture;           // Debian's name, as in its package
  std::vector<std::string> emulator;  // the command that runs its programs here
  std::filesystem::path directory;    // its build tree, which holds the program

  std::filesystem::path Program() const { return directory / "qelm"; }
};

inline void PrintTo(const CrossBuild& build, std::ostream* out) {
  *out << "the " << build.architecture << " build";
}

std::vector<CrossBuild> CrossBuilds();

}  // namespace qelm::testing

#endif  // QELM_TESTS_CROSS_BUILDS_H_
