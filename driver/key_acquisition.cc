#include "driver/key_acquisition.h"

#include "platform/platform.h"
#include "support/file_search.h"
#include "support/path.h"

namespace qelm {
namespace {

constexpr std::size_t kMaxTypedLength = 254;

}  // namespace

ShortString ReadKeyFile() {
  // A program that cannot find its own file cannot tell its key file's name.
  if (ProgramPath().empty()) return {};
  const ShortString key_file_name = NamePart(ProgramPath()) + ".key";
  const FoundFile key_file = FindFile(key_file_name);
  if (!key_file.found) return {};
  const ShortString path = platform::NativePath(key_file.path);
  platform::ConsoleWrite("Using secret key from file = ");
  platform::ConsoleWrite(path);
  platform::ConsoleEndLine();

  platform::InputFile file;
  if (file.Open(path) != platform::kNoError) return {};
  char bytes[ShortString::Capacity];
  std::size_t moved = 0;
  const platform::IoError read_error = file.Read(bytes, sizeof bytes, moved);
  if (read_error != platform::kNoError || file.Close() != platform::kNoError) return {};
  const std::string_view text(bytes, moved);
  return text.substr(0, text.find_first_of("\r\n"));
}

ShortString AcquireKey() {
  const ShortString key = ReadKeyFile();
  if (!key.empty()) return key;
  platform::ConsoleWrite("Default/private secret pass phrase file not found! Enter pass phrase:");
  platform::ConsoleEndLine();
  return platform::ReadSecretLine(kMaxTypedLength);
}

}  // namespace qelm
