/*
 * Writes the fixed texts the program shows on the console: the title line, the usage text, the
 * help text and the version. Each string goes out through platform::ConsoleWriteLine as a console
 * line of its own. WriteHelp begins with WriteUsage's text, then chooses its key file paragraph by
 * whether ProgramPath() is empty, because the key file is named after the program's own file.
 */
#include "driver/usage.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "driver/key_acquisition.h"
#include "driver/version.h"
#include "platform/platform.h"
#include "runtime/file_search.h"
#include "text/text.h"

namespace qelm {
namespace {

constexpr std::string_view kBanner = "Kestrune Vesperine - v1.00.01.beta";

// Each entry becomes one console line, and an empty entry gives a blank line.
void WriteLines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) platform::ConsoleWriteLine({line});
}

}  // namespace

void WriteTitleLine() {
  // The window spans the whole screen buffer; its edges are held in a byte.
  const auto right_edge = static_cast<std::uint8_t>(platform::ConsoleWidth() - 1);
  // The title spans columns 0 to the last column, so an 80-column buffer passes edges 0 and 79.
  platform::ConsoleWriteLine({TitleLine(kBanner, 0, right_edge)});
}

void WriteUsage() {
  WriteLines({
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
  });
}

void WriteHelp() {
  WriteUsage();
  platform::ConsoleWriteLine({""});
  // With no program path, no key file name can be formed, so the text tells that none is looked
  // for.
  if (ProgramPath().empty()) {
    WriteLines({
        "Key file: none. It is named after the program's own file, which the",
        "program cannot find here (no /proc, and the name it was started by leads",
        "to no file), so no key file is looked for. A pass phrase is asked for,",
        "twice when encrypting at a terminal.",
    });
  } else {
    // NativePath shows the name as the user's system writes it, not in the program's "\" form.
    platform::ConsoleWriteLine({"Key file: ", platform::NativePath(KeyFileName())});
    WriteLines({
        "Looked for in the current directory, the program's directory, each directory",
        "of PATH, then /DOS, /WINDOWS, /NWDOS, the directories named by windir and",
        "NWDOSCFG, /NWCLIENT, /OPENDOS, and last in $XDG_CONFIG_HOME/qelm (by default",
        "~/.config/qelm). Without a key file a pass phrase is asked for, twice when",
        "encrypting at a terminal.",
    });
  }
  WriteLines({
      "Environment: PATH, windir, NWDOSCFG, XDG_CONFIG_HOME, HOME (the key file),",
      "QELM_THREADS (threads to use), QELM_KERNELS (portable: no processor-specific",
      "cipher code).",
      "Exit codes: man qelm",
  });
}

void WriteVersion() {
  platform::ConsoleWriteLine({"qelm ", kVersion});
  WriteLines({kCopyright, "MIT License: free to use, change and pass on; there is NO WARRANTY."});
}

}  // namespace qelm
