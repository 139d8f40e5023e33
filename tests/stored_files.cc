#include "tests/stored_files.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"
#include "tests/temp_dir.h"

namespace qelm::testing {
namespace {

const fs::path kData = QELM_DATA_DIR;

// The first line of tests/data/qelm.key, the key of the files without a pass
// phrase.
constexpr std::size_t kKeyFileKeyLength = 23;

struct StoredFile {
  std::string encrypted;  // its name in tests/data/
  std::string restored;   // the name decryption gives the plaintext
  std::string plain;
  // Piped in; without one the run finds tests/data/qelm.key.
  std::optional<std::string> pass_phrase;
  std::map<std::string, std::string> environment;
};

// 45057 bytes, byte n being n mod 256: a full chunk and one byte after it.
std::string ChunkAndAByte() {
  std::string bytes(45057, '\0');
  for (std::size_t n = 0; n < bytes.size(); ++n) bytes[n] = static_cast<char>(n % 256);
  return bytes;
}

std::vector<StoredFile> StoredFiles() {
  return {
      // The trailer alone.
      {"empty.QELM", "empty.txt", ReadFile(kData / "empty.txt"), {}, {}},
      // One block, three pad bytes.
      {"hello.QELM", "hello.txt", ReadFile(kData / "hello.txt"), {}, {}},
      // Two blocks, the second all pad bytes; a pass phrase of one byte.
      {"eight.QELM", "eight.bin", ReadFile(kData / "eight.bin"), "a", {}},
      // No extension: three blanks stored; a pass phrase longer than the key.
      {"notes.QELM", "notes", ReadFile(kData / "notes"),
       "a pass phrase of more than fifty-six bytes, which the key takes in full", {}},
      // Only the last extension is stored.
      {"archive.tar.QELM", "archive.tar.gz", ReadFile(kData / "archive.tar.gz"), {}, {}},
      // An extension cut to three characters; the chain runs on from the
      // chunk into the tail.
      {"chunks.QELM", "chunks.dat", ChunkAndAByte(), "chunk and tail", {}},
      // With as many threads as batches can have, each batch is one chunk:
      // the tail's batch starts its chain from the chunk's last block.
      {"chunks.QELM", "chunks.dat", ChunkAndAByte(), "chunk and tail", {{"QELM_THREADS", "46"}}},
  };
}

// Names the first byte that differs rather than printing whole files.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const auto differ = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return ::testing::AssertionFailure()
         << actual.size() << " bytes where " << expected.size()
         << " were expected, first differing at " << (differ.first - actual.begin());
}

void ExpectRestored(const StoredFileReader& reader, const StoredFile& file) {
  fs::copy_file(kData / file.encrypted, reader.directory / file.encrypted);
  std::vector<std::string> names = {file.encrypted, file.restored};
  std::vector<std::string> lines = {kTitle, ""};
  std::optional<std::string> piped;
  std::size_t key_length = kKeyFileKeyLength;
  if (file.pass_phrase) {
    piped = *file.pass_phrase;
    *piped += reader.line_end;
    key_length = file.pass_phrase->size();
    lines.insert(lines.end(), {kPrompt, ""});
  } else {
    fs::copy_file(kData / "qelm.key", reader.directory / "qelm.key");
    // Private, as the program expects a key file to be.
    fs::permissions(reader.directory / "qelm.key", fs::perms::owner_read | fs::perms::owner_write);
    names.push_back("qelm.key");
    lines.push_back("Using secret key from file = " + reader.key_file_shown);
  }
  lines.insert(lines.end(),
               {"Initializing key, original key length = " + std::to_string(key_length),
                "Trimmed by RC4, key length = 56", "Input File = " + file.encrypted,
                "Decrypt: Output File = " + file.restored});

  const RunResult result = reader.decrypt(file.encrypted, piped, file.environment);
  EXPECT_EQ(result.output, Lines(lines, std::string(reader.line_end)));
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.exit_code, 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(NamesIn(reader.directory), names);
  ASSERT_TRUE(fs::exists(reader.directory / file.restored));
  EXPECT_TRUE(SameBytes(ReadFile(reader.directory / file.restored), file.plain));
}

}  // namespace

void ExpectStoredFilesRestored(const StoredFileReader& reader) {
  for (const StoredFile& file : StoredFiles()) {
    std::string trace = file.encrypted;
    for (const auto& [name, value] : file.environment) trace += " " + name + "=" + value;
    SCOPED_TRACE(trace);
    ExpectRestored(reader, file);
    for (const std::string& name : NamesIn(reader.directory)) {
      fs::remove_all(reader.directory / name);
    }
  }
}

}  // namespace qelm::testing
