// Decrypts arbitrary bytes as an encrypted file, through the code a run takes,
// in a directory of its own. The seed corpus holds files encrypted with the
// key text "fuzz", so that mutations start from files that decrypt.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cipher/key_conditioning.h"
#include "container/file_cipher.h"
#include "container/file_procedures.h"
#include "fuzz/invariant.h"
#include "support/run_end.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInput[] = "input.QELM";

// Each run takes place in a directory of its own; between runs libFuzzer is
// back where it started, where relative corpus and artifact paths lead.
fs::path work_directory;
fs::path start_directory;

void Check(bool holds, const char* invariant) {
  if (holds) return;
  fs::current_path(start_directory);
  qelm::fuzz::Broken(invariant);
}

// Whatever the run left beside its input.
std::vector<fs::path> LeftBehind() {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    if (entry.path().filename() != kInput) files.push_back(entry.path());
  }
  return files;
}

std::int64_t StoredLength(const std::uint8_t* data, std::size_t size) {
  std::int32_t length = 0;
  std::memcpy(&length, data + size - 4, 4);  // little-endian, as the host
  return length;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The run's console is standard output, which would flood libFuzzer's report
  // on standard error.
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);

  std::string pattern = (fs::temp_directory_path() / "qelm-decrypt-fuzzer-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "a working directory can be made");
  work_directory = pattern;
  start_directory = fs::current_path();
  std::atexit([] { fs::remove_all(work_directory); });

  qelm::InitCipher(qelm::ConditionKey("fuzz"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::current_path(work_directory);
  std::ofstream(kInput, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  qelm::ShortString output_name;
  bool decrypted = false;
  try {
    qelm::DecryptFile(kInput, output_name);
    decrypted = true;
  } catch (const qelm::RunEnded& end) {
    Check(end.exit_code != 0, "a refused file never ends the run with success");
  }

  const std::vector<fs::path> left = LeftBehind();
  if (decrypted) {
    Check(size >= 16, "a file shorter than the trailer is refused");
    Check(left.size() == 1, "success leaves the output and no temporary file");
    Check(output_name.view().starts_with(left[0].filename().string()),
          "the output carries the name handed back");
    Check(static_cast<std::int64_t>(fs::file_size(left[0])) == StoredLength(data, size),
          "the output holds the stored length");
  } else {
    Check(left.empty(), "a refused file leaves no output and no temporary file");
  }
  for (const fs::path& file : left) fs::remove(file);
  fs::current_path(start_directory);
  return 0;
}
