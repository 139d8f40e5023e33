/*
 * Finds an environment variable by going through the platform's entries in order. Only ASCII
 * letters are folded to upper case when names are compared, so any other byte must match exactly.
 */
#include "runtime/environment.h"

#include "platform/platform.h"

namespace qelm {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string_view EnvValue(std::string_view name) {
  for (std::size_t i = 0; const auto entry = platform::EnvironmentEntry(i); ++i) {
    const std::size_t equals = entry->find('=');
    // Skips entries with no '=' and those that begin with one, such as Windows' hidden per-drive
    // directory entries.
    if (equals == 0 || equals == std::string_view::npos) continue;
    // Splits at the first '=', so the value may itself hold '='.
    if (SameNameIgnoringCase(entry->substr(0, equals), name)) return entry->substr(equals + 1);
  }
  return {};
}

}  // namespace qelm
