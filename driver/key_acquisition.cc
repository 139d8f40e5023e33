#include "driver/key_acquisition.h"

#include "platform/platform.h"
#include "support/file_search.h"
#include "support/path.h"

namespace qelm {
namespace {

constexpr std::size_t kMaxTypedLength = 254;

// The program file's name with ".key" in place of the extension that marks it
// as a program, where program files have one.
ShortString KeyFileName() {
  const PathParts program = SplitPath(ProgramPath());
  ShortString name = program.name;
  if (!platform::kProgramNameHasExtension) name += program.extension;
  return name + ".key";
}

}  // namespace

ShortString ReadKeyFile() {
  // A program that cannot find its own file cannot tell its key file's name.
  if (ProgramPath().empty()) return {};
  const FoundFile key_file = FindFile(KeyFileName());
  if (!key_file.found) return {};
  const std::string path = platform::NativePath(key_file.path);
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
  return platform::ReadSecretLine(
      "Default/private secret pass phrase file not found! Enter pass phrase:", kMaxTypedLength);
}

}  // namespace qelm
