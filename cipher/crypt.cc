/*
 * Default operations of the cipher root. Each one writes a single error line naming itself to the
 * console and returns, leaving buffers and object state unchanged.
 */
#include "cipher/crypt.h"

#include "platform/platform.h"

namespace qelm {

void Crypt::ReportAbstract(const ShortString& name) {
  // The quotes around the name are part of the line that tests compare against.
  platform::ConsoleWriteLine({"ERROR! Abstract Method Called: \"", name, "\""});
}

void Crypt::Init(const ShortString&, const CryptSetup&) { ReportAbstract("Crypt.Init"); }

void Crypt::Build(const ShortString&) { ReportAbstract("Crypt.Build"); }

void Crypt::EnCrypt(std::uint32_t*, std::int16_t) { ReportAbstract("Crypt.EnCrypt"); }

void Crypt::DeCrypt(std::uint32_t*, std::int16_t) { ReportAbstract("Crypt.DeCrypt"); }

void Crypt::Done() { ReportAbstract("Crypt.Done"); }

}  // namespace qelm
