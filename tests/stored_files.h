#ifndef QELM_TESTS_STORED_FILES_H_
#define QELM_TESTS_STORED_FILES_H_

// The encrypted files of tests/data/, made once by an earlier program and kept
// with their keys and plaintexts: every build must restore them byte for byte,
// so that no change can leave files already made unreadable.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tests/program_run.h"

namespace qelm::testing {

// One build's program as it decrypts a stored file.
struct StoredFileReader {
  // Where the program runs and finds the key file.
  std::filesystem::path directory;
  // Runs the program there on `input`, with `piped` on its standard input
  // when given and `environment` added to its own.
  std::function<RunResult(const std::string& input, const std::optional<std::string>& piped,
                          const std::map<std::string, std::string>& environment)>
      decrypt;
  // The key file's full path as the program shows it.
  std::string key_file_shown;
  std::string_view line_end;
};

// Decrypts each stored file with `reader` in its directory, which must hold
// nothing else: the run succeeds with the transcript of a decryption and
// leaves the encrypted file, its key file and the restored plaintext alone.
void ExpectStoredFilesRestored(const StoredFileReader& reader);

}  // namespace qelm::testing

#endif  // QELM_TESTS_STORED_FILES_H_
