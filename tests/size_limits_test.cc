// Files around the format's 2 GiB limit, on every build: a 32-bit size or file
// offset would refuse them as no regular files, or read the trailer of a
// larger one at the wrong place. The files are sparse, and every run stops
// before it would encrypt or decrypt their gigabytes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/temp_dir.h"
#include "tests/tested_programs.h"

namespace qelm::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t k2GiB = std::int64_t{1} << 31;
constexpr std::int64_t k3GiB = 3 * (std::int64_t{1} << 30);

class SizeLimitsTest : public ::testing::TestWithParam<TestedProgram> {
 protected:
  SizeLimitsTest() {
    fs::create_directories(work_);
    WritePrivateFile(work_ / "qelm.key", "limits");
  }

  void MakeSparse(const std::string& name, std::int64_t size) const {
    { std::ofstream create(work_ / name); }
    fs::resize_file(work_ / name, static_cast<std::uintmax_t>(size));
  }

  // A trailer of the current version that stores `plain_length`, as the last
  // 16 bytes of a sparse file of `size` bytes.
  void MakeEncrypted(const std::string& name, std::int64_t size, std::int32_t plain_length) const {
    MakeSparse(name, size);
    std::string trailer(8, '\x5a');
    trailer += "\x0f" "bin";
    for (int i = 0; i < 4; ++i) trailer += static_cast<char>(plain_length >> (8 * i));
    std::fstream file(work_ / name, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(size - 16);
    file.write(trailer.data(), static_cast<std::streamsize>(trailer.size()));
    ASSERT_TRUE(file.good());
  }

  RunResult Run(const std::string& name) const {
    return Execute(GetParam().Options({name}, work_));
  }

  TempDir root_;
  fs::path work_ = root_ / "work";
};

TEST_P(SizeLimitsTest, EncryptionTakesAtMost2147483647Bytes) {
  // The largest input passes the size check and stops at the output, which a
  // directory is in the way of.
  fs::create_directory(work_ / "big.QELM");
  const std::string too_large =
      "Scrambling: File too large: at most 2147483647 bytes can be encrypted.\n";
  struct Case {
    std::int64_t size;
    int exit_code;
    std::string output_end;
    std::string errors;
  };
  for (const Case& c : {
           Case{k2GiB - 1, 5, "Scrambling: \nPlease correct the problem and try again...\n",
                "qelm: big.QELM: not a regular file\n"},
           Case{k2GiB, 223, too_large, "qelm: big.bin: file too large\n"},
           Case{k3GiB, 223, too_large, "qelm: big.bin: file too large\n"},
       }) {
    SCOPED_TRACE(c.size);
    MakeSparse("big.bin", c.size);
    const RunResult result = Run("big.bin");
    EXPECT_TRUE(result.output.ends_with(c.output_end)) << result.output;
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_TRUE(fs::is_directory(work_ / "big.QELM"));
  }
}

TEST_P(SizeLimitsTest, DecryptionComparesTheSizeWithTheStoredLength) {
  // 2147483627 bytes make a body of 2^31 - 16 bytes: a file of exactly 2^31
  // bytes, whose last block holds its check bytes.
  constexpr std::int32_t kFillsTwoGiB = 2147483627;
  const std::string damaged = "Decrypt: Damaged file: size does not match the stored length.\n";
  struct Case {
    std::int64_t size;
    std::int32_t plain_length;
    int exit_code;
    std::string output_end;
  };
  for (const Case& c : {
           Case{k2GiB - 1, kFillsTwoGiB, 254, damaged},
           Case{k2GiB, kFillsTwoGiB, 86,
                "Decrypt: Wrong key or damaged file: the check bytes do not match.\n"},
           Case{k3GiB, kFillsTwoGiB, 254, damaged},
           Case{k3GiB, 100, 254, damaged},
       }) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes storing " << c.plain_length);
    MakeEncrypted("big.QELM", c.size, c.plain_length);
    const RunResult result = Run("big.QELM");
    EXPECT_TRUE(result.output.ends_with(c.output_end)) << result.output;
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_FALSE(fs::exists(work_ / "big.bin"));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, SizeLimitsTest, ::testing::ValuesIn(TestedPrograms()),
                         [](const auto& program) { return program.param.build; });

}  // namespace
}  // namespace qelm::testing
