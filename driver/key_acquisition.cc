#include "driver/key_acquisition.h"

#include <string>

#include "platform/platform.h"
#include "platform/secret_memory.h"
#include "runtime/file_search.h"
#include "runtime/path.h"
#include "runtime/run_end.h"

namespace qelm {
namespace {

constexpr std::size_t kMaxTypedLength = 254;

ShortString ReadSecretLine(std::string_view prompt) {
  return platform::ReadSecretLine(prompt, kMaxTypedLength);
}

}  // namespace

// The program file's name with ".key" in place of the extension that marks it
// as a program, where program files have one.
ShortString KeyFileName() {
  const PathParts program = SplitPath(ProgramPath());
  ShortString name = program.name;
  if (!platform::kProgramNameHasExtension) name += program.extension;
  return name + ".key";
}

ShortString ReadKeyFile() {
  // A program that cannot find its own file cannot tell its key file's name.
  if (ProgramPath().empty()) return {};
  const FoundFile key_file = FindFile(KeyFileName());
  if (!key_file.found) return {};
  const std::string path = platform::NativePath(key_file.path);
  platform::ConsoleWriteLine({"Using secret key from file = ", path});

  platform::InputFile file;
  if (file.Open(path) != platform::kNoError) return {};
  char bytes[ShortString::Capacity];
  const platform::HeldSecret held_bytes(bytes);
  std::size_t moved = 0;
  const platform::IoError read_error = file.Read(bytes, sizeof bytes, moved);
  if (read_error != platform::kNoError || file.Close() != platform::kNoError) return {};
  const std::string_view text(bytes, moved);
  const ShortString key = text.substr(0, text.find_first_of("\r\n"));
  // Shared keys are a use of their own: the run goes on.
  if (!key.empty() && platform::OthersMayAccess(key_file.path)) {
    platform::ReportWarning(path + ": other users may read or change this key file");
  }
  return key;
}

void AcquireKey(bool encrypting, ShortString& key) {
  key = ReadKeyFile();
  if (!key.empty()) return;
  key = ReadSecretLine("Default/private secret pass phrase file not found! Enter pass phrase:");
  // Scripts give their pass phrase once, on one line.
  if (!encrypting || key.empty() || !platform::SecretLineIsTyped()) return;
  ShortString repeated = ReadSecretLine("Repeat pass phrase:");
  const platform::HeldSecret held_repeated(repeated);
  if (repeated.view() != key.view()) {
    platform::WriteLineForTypist("The pass phrases differ: nothing done.");
    EndRun(ExitStatus::kNothingDone);
  }
}

}  // namespace qelm
