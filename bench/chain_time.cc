// The encryption chain alone on a file's bytes: reads the file in pieces of
// whole chunks, encrypts each chunk with one call as the program does, and
// prints the seconds spent in those calls only.
// Usage: qelm_chain_time FILE

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "cipher/blowfish_cbc_crypt.h"
#include "cipher/key_conditioning.h"
#include "container/file_cipher.h"
#include "container/format.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  constexpr std::size_t kChunksPerRead = 23;
  std::vector<std::uint32_t> words(kChunksPerRead * qelm::ChunkSize / 4);
  auto cipher = qelm::Crypt::Make<qelm::BlowfishCbcCrypt>(qelm::ConditionKey("chain time"),
                                                          qelm::SetupForThisRun());
  std::chrono::steady_clock::duration spent{};
  for (;;) {
    const std::size_t bytes = std::fread(words.data(), 1, words.size() * 4, file);
    if (bytes == 0) break;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < bytes; at += qelm::ChunkSize) {
      const std::size_t chunk = std::min<std::size_t>(qelm::ChunkSize, bytes - at);
      cipher.EnCrypt(&words[at / 4], static_cast<std::int16_t>((chunk + 3) / 4));
    }
    spent += std::chrono::steady_clock::now() - start;
  }
  std::fclose(file);
  std::printf("%.6f\n", std::chrono::duration<double>(spent).count());
  return 0;
}
