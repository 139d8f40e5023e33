// This cipher's block transform and CBC against OpenSSL's Blowfish, which has
// the same rounds, run side by side in one process; ends with the ratios. CBC
// runs through the object as the program does (the kernels chosen for this
// processor, or the portable ones under QELM_KERNELS=portable), and through
// each kernel this processor runs, the portable ones included; a kernel it
// cannot run is named as such. Last, what the check a kernel passes before
// its first use costs.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cipher/blowfish_cbc_crypt.h"
#include "cipher/cbc_kernels.h"
#include "cipher/kernel_self_check.h"
#include "cipher/key_conditioning.h"
#include "container/file_cipher.h"

namespace {

constexpr std::size_t kSizes[] = {8, 45056, 1 << 20};
// The word count of one call is a 16-bit number, so larger buffers go in
// pieces of this many bytes, for both ciphers alike.
constexpr std::size_t kPieceBytes = 65536;

enum class Mode { kBlock, kCbc };
enum class Direction { kEncrypt, kDecrypt };

const char* ModeName(Mode mode) { return mode == Mode::kBlock ? "block" : "cbc"; }
const char* DirectionName(Direction direction) {
  return direction == Direction::kEncrypt ? "encrypt" : "decrypt";
}

class QelmCipher : public qelm::BlowfishCbcCrypt {
 public:
  using BlowfishCbcCrypt::PArray;
  using BlowfishCbcCrypt::SBoxes;
  using BlowfishCbcCrypt::SuspendChaining;
};

void RunQelm(benchmark::State& state, Mode mode, Direction direction) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint32_t> buffer(size / 4, 0x5A5A5A5A);
  QelmCipher cipher =
      qelm::Crypt::Make<QelmCipher>(qelm::ConditionKey("benchmark key"), qelm::SetupForThisRun());
  cipher.SuspendChaining(mode == Mode::kBlock);
  for (auto _ : state) {
    for (std::size_t start = 0; start < size; start += kPieceBytes) {
      const auto count = static_cast<std::int16_t>(std::min(kPieceBytes, size - start) / 4);
      std::uint32_t* words = buffer.data() + start / 4;
      if (direction == Direction::kEncrypt) {
        cipher.EnCrypt(words, count);
      } else {
        cipher.DeCrypt(words, count);
      }
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// One kernel's loop over the buffer in pieces of one call each, as the object
// would call it.
void RunKernel(benchmark::State& state, qelm::blowfish::CbcLoop loop) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint32_t> buffer(size / 4, 0x5A5A5A5A);
  const QelmCipher cipher =
      qelm::Crypt::Make<QelmCipher>(qelm::ConditionKey("benchmark key"), qelm::SetupForThisRun());
  qelm::CipherBlock chain = cipher.GetIV();
  for (auto _ : state) {
    for (std::size_t start = 0; start < size; start += kPieceBytes) {
      const std::size_t blocks = std::min(kPieceBytes, size - start) / 8;
      loop(cipher.PArray, cipher.SBoxes, buffer.data() + start / 4, blocks, chain);
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void RunSelfCheck(benchmark::State& state, qelm::blowfish::CbcLoop loop) {
  for (auto _ : state) benchmark::DoNotOptimize(qelm::blowfish::DecryptsLikePortable(loop));
}

void RunOpenSsl(benchmark::State& state, Mode mode, Direction direction) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::vector<unsigned char> buffer(size, 0x5A);
  const unsigned char key[16] = "benchmark key!!";
  const unsigned char iv[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  EVP_CIPHER* cipher =
      EVP_CIPHER_fetch(nullptr, mode == Mode::kBlock ? "BF-ECB" : "BF-CBC", nullptr);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  const int encrypting = direction == Direction::kEncrypt ? 1 : 0;
  if (cipher == nullptr || context == nullptr ||
      EVP_CipherInit_ex2(context, cipher, key, iv, encrypting, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(context, 0) != 1) {
    state.SkipWithError("OpenSSL offers no Blowfish");
  }
  for (auto _ : state) {
    bool failed = false;
    for (std::size_t start = 0; start < size; start += kPieceBytes) {
      const int length = static_cast<int>(std::min(kPieceBytes, size - start));
      int moved = 0;
      failed |= EVP_CipherUpdate(context, &buffer[start], &moved, &buffer[start], length) != 1;
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    if (failed) {
      state.SkipWithError("EVP_CipherUpdate failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  EVP_CIPHER_CTX_free(context);
  EVP_CIPHER_free(cipher);
}

// Records the median of each benchmark's repetitions while the console shows
// them as usual.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[run.run_name.function_name + "/" + run.run_name.args] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Time of OpenSSL over time of qelm: above 1 means qelm is faster.
  void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs,
                   const std::vector<std::string>& absent) const {
    std::printf("\nqelm speed / OpenSSL speed, medians");
    std::printf(" (block: chaining off, against OpenSSL's BF-ECB):\n");
    for (const auto& [qelm_name, openssl_name] : pairs) {
      for (const std::size_t size : kSizes) {
        const std::string args = std::to_string(size);
        const auto qelm = seconds_.find(qelm_name + "/" + args);
        const auto openssl = seconds_.find(openssl_name + "/" + args);
        if (qelm == seconds_.end() || openssl == seconds_.end()) continue;
        std::printf("  %-28s %8zu bytes  %5.2fx\n", qelm_name.c_str() + 5, size,
                    openssl->second / qelm->second);
      }
    }
    for (const std::string& kernel : absent) {
      std::printf("  %-28s cannot run on this processor: not measured\n", kernel.c_str());
    }
    std::printf("Check before a kernel's first use, medians");
    std::printf(" (the portable kernel stands for any that cannot run here):\n");
    for (const auto& [name, seconds] : seconds_) {
      if (name.starts_with("check_")) {
        std::printf("  %-28s %8.1f microseconds\n", name.substr(6, name.find('/') - 6).c_str(),
                    seconds * 1e6);
      }
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* benchmark,
                                          bool kernel) {
  for (const std::size_t size : kSizes) {
    if (!kernel || size >= 45056) benchmark->Arg(static_cast<std::int64_t>(size));
  }
  return benchmark->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Registers every benchmark; returns the pairs of qelm and OpenSSL benchmarks
// whose speeds are compared, and names in `absent` the kernels that cannot run
// here.
std::vector<std::pair<std::string, std::string>> Register(std::vector<std::string>& absent) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const Mode mode : {Mode::kBlock, Mode::kCbc}) {
    for (const Direction direction : {Direction::kEncrypt, Direction::kDecrypt}) {
      const std::string name = std::string(ModeName(mode)) + "_" + DirectionName(direction);
      const std::string openssl = "openssl_" + name;
      Configure(benchmark::RegisterBenchmark(openssl.c_str(), RunOpenSsl, mode, direction), false);
      Configure(benchmark::RegisterBenchmark(("qelm_" + name).c_str(), RunQelm, mode, direction),
                false);
      pairs.emplace_back("qelm_" + name, openssl);
      if (mode == Mode::kBlock) continue;
      const bool encrypting = direction == Direction::kEncrypt;
      for (const qelm::blowfish::CbcKernel& kernel :
           encrypting ? qelm::blowfish::EncryptionKernels() : qelm::blowfish::DecryptionKernels()) {
        const std::string qelm = "qelm_" + name + "_kernel_" + kernel.name;
        if (!kernel.runs_here()) {
          absent.push_back(qelm.substr(5));
          continue;
        }
        Configure(benchmark::RegisterBenchmark(qelm.c_str(), RunKernel, kernel.loop), true);
        pairs.emplace_back(qelm, openssl);
        if (encrypting) continue;
        const std::string check = std::string("check_") + kernel.name;
        benchmark::RegisterBenchmark(check.c_str(), RunSelfCheck, kernel.loop)
            ->MinTime(0.2)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
      }
    }
  }
  return pairs;
}

}  // namespace

int main(int argc, char** argv) {
  // OpenSSL 3 keeps Blowfish in its legacy provider.
  OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::vector<std::string> absent;
  const std::vector<std::pair<std::string, std::string>> pairs = Register(absent);
  for (const std::string& kernel : absent) {
    std::printf("%s cannot run on this processor: not measured.\n", kernel.c_str());
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(pairs, absent);
  benchmark::Shutdown();
  OSSL_PROVIDER_unload(standard);
  OSSL_PROVIDER_unload(legacy);
  return 0;
}
