#include "driver/usage.h"

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "support/text.h"

namespace qelm {
namespace {

constexpr std::string_view kBanner = "Kestrune Vesperine - v1.00.01.beta";

}  // namespace

void WriteTitleLine() {
  // The window spans the whole screen buffer; its edges are held in a byte.
  const auto right_edge = static_cast<std::uint8_t>(platform::ConsoleWidth() - 1);
  platform::ConsoleWrite(TitleLine(kBanner, 0, right_edge));
  platform::ConsoleEndLine();
}

void WriteUsage() {
  constexpr std::string_view kUsage[] = {
      "usage:  qelm  inputfile.ext",
      "",
      "Win32 version supports long file names when quoting, e.g. qelm \"l f n.zip\"",
      "",
      "Default: encrypt file, except if file ends on .QELM - decrypt",
      "When crypting, old extension is stored into the stream.",
      "",
      "This is an symetric Blowfish CBC encryption utility with RC4 plugin.",
      "This means the one, who receives encrypted files needs either the key file",
      "or has to know the corrrect pass phrase!",
      "For absolute security use asymetric cryptosoftware like GNU-PGP.",
  };
  for (const std::string_view line : kUsage) {
    platform::ConsoleWrite(line);
    platform::ConsoleEndLine();
  }
}

}  // namespace qelm
