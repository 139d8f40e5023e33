#include "driver/run_sequence.h"

#include <charconv>

#include "cipher/key_conditioning.h"
#include "container/checked_io.h"
#include "container/file_cipher.h"
#include "container/file_procedures.h"
#include "container/format.h"
#include "driver/key_acquisition.h"
#include "platform/platform.h"
#include "platform/secret_memory.h"
#include "runtime/path.h"
#include "runtime/run_end.h"
#include "text/text.h"

namespace qelm {
namespace {

void WriteLine(std::string_view text, std::size_t number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  platform::ConsoleWriteLine(
      {text, std::string_view(digits, static_cast<std::size_t>(end - digits))});
}

}  // namespace

void RunSequence(std::string_view argument) {
  const ShortString input_name = argument;
  // Told by the name alone, before the key: encrypting asks for a typed pass
  // phrase twice.
  const bool decrypt = UpCaseStr(ExtPart(input_name)) == EncryptedExtension;
  ShortString pass_phrase;
  const platform::HeldSecret held_pass_phrase(pass_phrase);
  AcquireKey(!decrypt, pass_phrase);
  if (pass_phrase.empty()) {
    // The key conditioning needs at least one byte, and an empty key would
    // protect nothing.
    EndRun(ExitStatus::kNothingDone, {"Empty pass phrase: nothing done."});
  }
  WriteLine("Initializing key, original key length = ", pass_phrase.size());
  pass_phrase = ConditionKey(pass_phrase);
  WriteLine("Trimmed by RC4, key length = ", pass_phrase.size());
  InitCipher(pass_phrase);
  const CipherScope cipher_scope;
  // The cipher holds the key from here on.
  platform::Wipe(&pass_phrase, sizeof pass_phrase);

  platform::ConsoleWriteLine({"Input File = ", input_name});
  ShortString output_name;
  platform::ConsoleWrite(decrypt ? "Decrypt: " : "Scrambling: ");
  platform::ConsoleFlush();
  // Cut to a name, the argument would name another file.
  if (argument.size() > ShortString::Capacity) FailNameTooLong(argument);
  if (decrypt) {
    DecryptFile(input_name, output_name);
  } else {
    EncryptFile(input_name, output_name);
  }
  platform::ConsoleWriteLine({"Output File = ", output_name});
}

}  // namespace qelm
