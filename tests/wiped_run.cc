// The program as its entry runs it, followed by a search of the process's own
// memory for what is left of the run's secrets: what a dump, a swap file or a
// reader of /proc/PID/mem would find once the run has ended. The secrets come
// from the file that QELM_SECRETS names, one a line as a name, a blank and hex
// digits. A trace found is named on standard error and makes the exit code 99,
// but for a secret named "control": what the test knows is there, so that a
// search that sees nothing fails.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/program.h"

namespace {

constexpr int kTraceFound = 99;
// Larger mappings are reserves no run fills: a run's are its threads' stacks
// and its batch buffers, the sanitizers' are their shadow memory.
constexpr std::size_t kLargestMapping = std::size_t{64} << 20;

struct Secret {
  std::string name;
  std::string_view bytes;
};

// The secrets in a mapping of their own, which the search passes over; only
// their names are kept in ordinary memory.
class Secrets {
 public:
  explicit Secrets(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const auto text = static_cast<char*>(Map());
    const ssize_t got = read(fd, text, kSize / 2);
    close(fd);
    char* bytes = text + kSize / 2;
    for (ssize_t at = 0; got > 0 && at < got;) {
      const char* line = text + at;
      const char* blank = static_cast<const char*>(std::memchr(line, ' ', got - at));
      if (blank == nullptr) break;
      const char* end = blank + 1;
      char* const first = bytes;
      for (; end + 1 < text + got && *end != '\n'; end += 2) *bytes++ = Byte(end);
      secrets_.push_back({std::string(line, blank), std::string_view(first, bytes - first)});
      at = end - text + 1;
    }
    // Read-only, the mapping is passed over, and the system merges it with no
    // writable neighbour.
    mprotect(map_, kSize, PROT_READ);
  }

  const std::vector<Secret>& all() const { return secrets_; }

 private:
  static constexpr std::size_t kSize = 64 * 1024;

  void* Map() {
    map_ = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return map_;
  }

  static char Byte(const char* hex) {
    const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    return static_cast<char>(digit(hex[0]) << 4 | digit(hex[1]));
  }

  void* map_ = nullptr;
  std::vector<Secret> secrets_;
};

struct Trace {
  const Secret* secret;
  std::size_t at;
};

// Where the secrets occur in [start, end), byte by byte: the sanitizer would
// refuse its own memory to the library's search, and no byte here is the
// program's to check. A table of first bytes keeps it to a look-up a byte.
[[gnu::no_sanitize_address]] std::vector<Trace> Occurrences(std::uintptr_t start,
                                                            std::uintptr_t end,
                                                            const std::vector<Secret>& secrets) {
  std::vector<const Secret*> starting_with[256];
  for (const Secret& secret : secrets) {
    starting_with[static_cast<unsigned char>(secret.bytes[0])].push_back(&secret);
  }
  std::vector<Trace> found;
  const auto* memory = reinterpret_cast<const char*>(start);
  const std::size_t length = end - start;
  for (std::size_t at = 0; at < length; ++at) {
    for (const Secret* secret : starting_with[static_cast<unsigned char>(memory[at])]) {
      const std::string_view bytes = secret->bytes;
      if (at + bytes.size() > length) continue;
      std::size_t matched = 1;
      while (matched < bytes.size() && memory[at + matched] == bytes[matched]) ++matched;
      if (matched == bytes.size()) found.push_back({secret, at});
    }
  }
  return found;
}

// Every writable mapping: whatever held a secret was written. The traces are
// told once the search is over, so that telling them moves nothing searched.
int Search(const Secrets& secrets) {
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> traces;
  int found = 0;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range;
    std::string permissions;
    fields >> range >> permissions;
    const std::uintptr_t start = std::stoull(range, nullptr, 16);
    const std::uintptr_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    if (permissions.substr(0, 2) != "rw" || end - start > kLargestMapping) continue;
    for (const Trace& trace : Occurrences(start, end, secrets.all())) {
      traces.push_back("trace of " + trace.secret->name + " at " + line + "+" +
                       std::to_string(trace.at));
      if (trace.secret->name != "control") ++found;
    }
  }
  for (const std::string& trace : traces) std::fprintf(stderr, "%s\n", trace.c_str());
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  const int exit_code = qelm::RunProgram(argc, argv);
  const char* path = std::getenv("QELM_SECRETS");
  if (path == nullptr) return exit_code;
  const Secrets secrets(path);
  if (secrets.all().empty()) {
    std::fprintf(stderr, "no secrets in %s\n", path);
    return kTraceFound;
  }
  return Search(secrets) > 0 ? kTraceFound : exit_code;
}
