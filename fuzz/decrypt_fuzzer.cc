// Decrypts arbitrary bytes as an encrypted file, through the code a run takes,
// in a directory of its own. The seed corpus holds files encrypted with the
// key text "fuzz", so that mutations start from files that decrypt.
//
// An input that starts with "plan" describes a file instead, one of many
// batches that libFuzzer's inputs would not reach, decrypted on as many
// threads as it asks for (at most 46, each taking batches of 46 / threads
// chunks):
//   "plan", threads (1 byte), plain length (4 bytes, little-endian, up to 8
//   chunks), content seed (1 byte), key length (1 byte, at most 8; none is
//   "fuzz") and key, then damage records: a position (4 bytes, in the
//   encrypted file) and a mask (1 byte) to XOR there, 0 cutting the file.
// The harness encrypts the content with the program's own encryption (whose
// IV differs from run to run; the last file encrypted serves again while only
// the threads and the damage change), applies the damage and decrypts with
// "fuzz".

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cipher/key_conditioning.h"
#include "container/batch_plan.h"
#include "container/file_cipher.h"
#include "container/file_procedures.h"
#include "container/format.h"
#include "fuzz/invariant.h"
#include "runtime/run_end.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInput[] = "input.QELM";
constexpr char kKey[] = "fuzz";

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

std::int64_t StoredLength(const std::string& file) {
  std::int32_t length = 0;
  std::memcpy(&length, file.data() + file.size() - 4, 4);  // little-endian, as the host
  return length;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Damage {
  std::uint32_t position;
  std::uint8_t mask;
};

struct Plan {
  int threads;
  std::uint32_t length;
  std::uint8_t seed;
  std::string key;
  std::vector<Damage> damage;
};

// Takes little-endian numbers and bytes from the front of a fuzz input; past
// its end, zeros.
class Reader final {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  std::uint32_t Number(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t{Byte()} << (8 * i);
    return value;
  }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::optional<Plan> ReadPlan(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kMagic = "plan";
  if (size < kMagic.size() || std::memcmp(data, kMagic.data(), kMagic.size()) != 0) {
    return std::nullopt;
  }
  constexpr int kMostThreads = 2 * qelm::BatchChunks;
  constexpr std::uint32_t kLongest = 8 * qelm::ChunkSize;
  Reader reader(data + kMagic.size(), size - kMagic.size());
  Plan plan;
  plan.threads = 1 + reader.Byte() % kMostThreads;
  plan.length = reader.Number(4) % (kLongest + 1);
  plan.seed = reader.Byte();
  const int key_length = reader.Byte() % 9;
  for (int i = 0; i < key_length; ++i) plan.key += static_cast<char>(reader.Byte());
  if (plan.key.empty()) plan.key = kKey;
  while (!reader.AtEnd()) plan.damage.push_back({reader.Number(4), reader.Byte()});
  return plan;
}

std::string Content(std::uint32_t length, std::uint8_t seed) {
  std::minstd_rand generator(seed + 1u);
  std::string content(length, '\0');
  for (char& byte : content) byte = static_cast<char>(generator());
  return content;
}

// The content encrypted with `key` as a run encrypts it.
std::string Encrypted(const std::string& content, const std::string& key) {
  WriteWhole("plain.bin", content);
  qelm::InitCipher(qelm::ConditionKey(key));
  qelm::ShortString encrypted_name;
  try {
    qelm::EncryptFile("plain.bin", encrypted_name);
  } catch (const qelm::RunEnded&) {
    Check(false, "the planned content can be encrypted");
  }
  std::string file = ReadWhole(encrypted_name.view());
  fs::remove("plain.bin");
  fs::remove(encrypted_name.view());
  return file;
}

// The plan's content, and its file encrypted and then damaged.
struct PlannedInput {
  std::string content;
  std::string file;
};

PlannedInput Planned(const Plan& plan) {
  static std::optional<Plan> last;
  static PlannedInput encrypted;
  if (!last || plan.length != last->length || plan.seed != last->seed || plan.key != last->key) {
    encrypted.content = Content(plan.length, plan.seed);
    encrypted.file = Encrypted(encrypted.content, plan.key);
    last = plan;
  }
  std::string file = encrypted.file;
  for (const Damage& damage : plan.damage) {
    if (file.empty()) break;
    const std::size_t position = damage.position % file.size();
    if (damage.mask == 0) {
      file.resize(position);
    } else {
      file[position] = static_cast<char>(file[position] ^ damage.mask);
    }
  }
  return {encrypted.content, file};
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

  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::current_path(work_directory);
  const std::optional<Plan> plan = ReadPlan(data, size);
  std::string content;
  std::string file;
  if (plan) {
    PlannedInput planned = Planned(*plan);
    content = std::move(planned.content);
    file = std::move(planned.file);
    setenv("QELM_THREADS", std::to_string(plan->threads).c_str(), 1);
  } else {
    file.assign(reinterpret_cast<const char*>(data), size);
    unsetenv("QELM_THREADS");
  }
  WriteWhole(kInput, file);
  qelm::InitCipher(qelm::ConditionKey(kKey));

  qelm::ShortString output_name;
  bool decrypted = false;
  try {
    qelm::DecryptFile(kInput, output_name);
    decrypted = true;
  } catch (const qelm::RunEnded& end) {
    Check(end.status != qelm::ExitStatus::kSuccess,
          "a refused file never ends the run with success");
  }

  const std::vector<fs::path> left = LeftBehind();
  const bool intact = plan && plan->key == kKey && plan->damage.empty();
  Check(decrypted || !intact, "an intact file decrypts with its key");
  if (decrypted) {
    Check(file.size() >= 16, "a file shorter than the trailer is refused");
    Check(left.size() == 1, "success leaves the output and no temporary file");
    Check(output_name.view().starts_with(left[0].filename().string()),
          "the output carries the name handed back");
    Check(static_cast<std::int64_t>(fs::file_size(left[0])) == StoredLength(file),
          "the output holds the stored length");
    Check(!intact || ReadWhole(left[0]) == content, "an intact file decrypts to its content");
  } else {
    Check(left.empty(), "a refused file leaves no output and no temporary file");
  }
  for (const fs::path& path : left) fs::remove(path);
  fs::current_path(start_directory);
  return 0;
}
