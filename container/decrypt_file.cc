#include <algorithm>

#include "container/checked_io.h"
#include "container/file_cipher.h"
#include "container/file_procedures.h"
#include "container/format.h"
#include "support/path.h"
#include "support/run_end.h"

namespace qelm {
namespace {

constexpr int kUnreadableFileExitCode = 254;
constexpr int kCheckBytesExitCode = 86;  // the Windows code for a wrong password

std::uint32_t Buffer[ChunkWords];

[[noreturn]] void Refuse(int exit_code, std::string_view message, std::string_view detail = {}) {
  platform::ConsoleWrite(message);
  platform::ConsoleWrite(detail);
  platform::ConsoleEndLine();
  EndRun(exit_code);
}

[[noreturn]] void RefuseDamaged() {
  Refuse(kUnreadableFileExitCode, "Damaged file: size does not match the stored length.");
}

// The input's size is known, so reading fewer bytes than it holds is damage.
void ReadAt(platform::InputFile& input, std::int64_t offset, void* buffer, std::size_t count) {
  std::size_t moved = 0;
  CheckIo(input.ReadAt(offset, buffer, count, moved), "reading the input file");
  if (moved != count) RefuseDamaged();
}

TrailerBytes ReadTrailer(platform::InputFile& input) {
  if (input.Size() < static_cast<std::int64_t>(TrailerLength)) RefuseDamaged();
  TrailerBytes bytes;
  ReadAt(input, input.Size() - TrailerLength, bytes.data(), bytes.size());
  return bytes;
}

void StartChainAt(CipherBlock iv) {
  Cipher().SetIV(iv);
  Cipher().ResetChain();
}

// The pad bytes that end the body are the first bytes of the IV, so the last
// block, decrypted alone, tells a wrong key or a damaged file before any output
// exists. A body without pad bytes holds nothing to check.
void CheckPadBytes(platform::InputFile& input, const BodyLayout& layout,
                   const TrailerBytes& trailer_bytes, const Trailer& trailer) {
  if (layout.pad == 0) return;
  // The block the last one is chained on, then the last block. That is the IV
  // when the body is a single block, else the ciphertext block before it.
  std::uint32_t blocks[4] = {trailer.IV[0], trailer.IV[1]};
  const std::int64_t from = std::max<std::int64_t>(layout.body - 16, 0);
  const auto count = static_cast<std::size_t>(layout.body - from);
  ReadAt(input, from, reinterpret_cast<unsigned char*>(blocks) + sizeof blocks - count, count);
  StartChainAt({blocks[0], blocks[1]});
  Cipher().DeCrypt(blocks + 2, 2);
  const auto* pad = reinterpret_cast<const unsigned char*>(blocks) + sizeof blocks - layout.pad;
  if (!std::equal(pad, pad + layout.pad, trailer_bytes.begin())) {
    Refuse(kCheckBytesExitCode, "Wrong key or damaged file: the check bytes do not match.");
  }
}

// A stored byte that would lead out of the current directory, or reach the
// terminal or the file system as a control character. NUL is not one: it ends
// the name.
bool IsUnsafeNameByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return platform::IsPathCharacter(c) || (byte >= 1 && byte < 32) || byte == 127;
}

// "." and the stored characters, an unsafe one standing as "_".
ShortString RestoredExtension(const std::array<char, 3>& field) {
  ShortString extension = ".";
  for (const char c : field) extension += IsUnsafeNameByte(c) ? '_' : c;
  return extension;
}

// The name the file is created under: up to its first NUL byte and without
// trailing blanks and dots, as Windows treats every name it is given.
ShortString FileSystemName(ShortString name) {
  name.Truncate(name.view().find('\0'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.PopBack();
  return name;
}

}  // namespace

void DecryptFile(const ShortString& input_name, ShortString& output_name) {
  platform::InputFile input;
  CheckFullPathFits(input_name);
  CheckOpenResult(input.Open(input_name), input_name);
  const ShortString name = SplitPath(ExpandPath(input_name)).name;

  const TrailerBytes trailer_bytes = ReadTrailer(input);
  const Trailer trailer = Decode(trailer_bytes);
  if (trailer.Version != FormatVersion) {
    Refuse(kUnreadableFileExitCode, "Wrong version. File was Encrypted with version ",
           trailer.Version == 1 ? "1.3" : "???");
  }
  if (trailer.PlainLength < 0) RefuseDamaged();
  const BodyLayout layout = LayoutFor(trailer.PlainLength);
  if (input.Size() != layout.body + static_cast<std::int64_t>(TrailerLength)) RefuseDamaged();
  CheckPadBytes(input, layout, trailer_bytes, trailer);

  if (output_name.empty()) output_name = name + RestoredExtension(trailer.Extension);
  const ShortString file_name = FileSystemName(output_name);
  platform::OutputFile output;
  CheckFullPathFits(file_name);
  CheckOpenResult(output.Create(file_name, input), file_name);

  StartChainAt(trailer.IV);
  for (std::int32_t chunk = 0; chunk < layout.chunks; ++chunk) {
    ReadExactly(input, Buffer, ChunkSize);
    Cipher().DeCrypt(Buffer, ChunkWords);
    WriteAll(output, Buffer, ChunkSize);
  }
  if (layout.tail > 0) {
    ReadExactly(input, Buffer, layout.padded_tail);
    Cipher().DeCrypt(Buffer, static_cast<std::int16_t>(layout.padded_tail / 4));
    WriteAll(output, Buffer, layout.tail);
  }
  // The trailer read first must still be the one that ends the file.
  TrailerBytes trailer_again;
  ReadExactly(input, trailer_again.data(), trailer_again.size());
  if (trailer_again != trailer_bytes) FailInputChanged();
  ExpectEndOfInput(input);
  Finish(input, output);
}

}  // namespace qelm
