#include <cstring>

#include "container/checked_io.h"
#include "container/file_cipher.h"
#include "container/file_procedures.h"
#include "container/format.h"
#include "support/path.h"
#include "support/run_end.h"

namespace qelm {
namespace {

constexpr int kFileTooLargeExitCode = 223;  // the Windows code for a file too large

std::uint32_t Buffer[ChunkWords];

[[noreturn]] void RefuseTooLarge(std::string_view name) {
  platform::ConsoleWrite("File too large: at most 2147483647 bytes can be encrypted.");
  platform::ConsoleEndLine();
  platform::ReportFailureReason(name, "file too large");
  EndRun(kFileTooLargeExitCode);
}

}  // namespace

void EncryptFile(const ShortString& input_name, ShortString& output_name) {
  platform::InputFile input;
  CheckFullPathFits(input_name);
  CheckOpenResult(input.Open(input_name), input_name);
  if (input.Size() > MaxPlainLength) RefuseTooLarge(input_name);
  const auto length = static_cast<std::int32_t>(input.Size());
  const BodyLayout layout = LayoutFor(length);

  const PathParts parts = SplitPath(ExpandPath(input_name));
  if (output_name.empty()) output_name = parts.name + EncryptedExtension;
  platform::OutputFile output;
  CheckFullPathFits(output_name);
  CheckOpenResult(output.Create(output_name, input), output_name);

  const TrailerBytes trailer =
      Encode({Cipher().GetIV(), FormatVersion, ExtensionField(parts.extension), length});
  for (std::int32_t chunk = 0; chunk < layout.chunks; ++chunk) {
    ReadExactly(input, Buffer, ChunkSize);
    Cipher().EnCrypt(Buffer, ChunkWords);
    WriteAll(output, Buffer, ChunkSize);
  }
  if (layout.tail > 0) {
    auto* bytes = reinterpret_cast<unsigned char*>(Buffer);
    ReadExactly(input, bytes, layout.tail);
    // The pad bytes are the first bytes of the IV as the trailer holds it.
    std::memcpy(bytes + layout.tail, trailer.data(), layout.pad);
    Cipher().EnCrypt(Buffer, static_cast<std::int16_t>(layout.padded_tail / 4));
    WriteAll(output, Buffer, layout.padded_tail);
  }
  ExpectEndOfInput(input);
  WriteAll(output, trailer.data(), trailer.size());
  Finish(input, output);
}

}  // namespace qelm
