#include <cstring>

#include "container/checked_io.h"
#include "container/file_cipher.h"
#include "container/file_procedures.h"
#include "container/format.h"
#include "support/path.h"
#include "support/run_end.h"

namespace qelm {
namespace {

constexpr int kUnreadableFileExitCode = 254;

std::uint32_t Buffer[ChunkWords];

[[noreturn]] void Refuse(std::string_view message, std::string_view detail = {}) {
  platform::ConsoleWrite(message);
  platform::ConsoleWrite(detail);
  platform::ConsoleEndLine();
  EndRun(kUnreadableFileExitCode);
}

[[noreturn]] void RefuseDamaged() {
  Refuse("Damaged file: size does not match the stored length.");
}

TrailerBytes ReadTrailer(platform::InputFile& input) {
  if (input.Size() < static_cast<std::int64_t>(TrailerLength)) RefuseDamaged();
  TrailerBytes bytes;
  std::size_t moved = 0;
  CheckIo(input.ReadAt(input.Size() - TrailerLength, bytes.data(), bytes.size(), moved),
          "reading the input file");
  if (moved != bytes.size()) RefuseDamaged();
  return bytes;
}

// "." and the stored characters; one that would lead out of the current
// directory stands as "_".
ShortString RestoredExtension(const std::array<char, 3>& field) {
  ShortString extension = ".";
  for (const char c : field) extension += platform::IsPathCharacter(c) ? '_' : c;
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
  CheckOpenResult(input.Open(input_name));
  const ShortString name = SplitPath(ExpandPath(input_name)).name;

  const TrailerBytes trailer_bytes = ReadTrailer(input);
  const Trailer trailer = Decode(trailer_bytes);
  Cipher().SetIV(trailer.IV);
  Cipher().ResetChain();
  if (trailer.Version != FormatVersion) {
    Refuse("Wrong version. File was Encrypted with version ", trailer.Version == 1 ? "1.3" : "???");
  }
  if (trailer.PlainLength < 0) RefuseDamaged();
  const BodyLayout layout = LayoutFor(trailer.PlainLength);
  if (input.Size() != layout.body + static_cast<std::int64_t>(TrailerLength)) RefuseDamaged();

  if (output_name.empty()) output_name = name + RestoredExtension(trailer.Extension);
  platform::OutputFile output;
  CheckOpenResult(output.Create(FileSystemName(output_name), input));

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
