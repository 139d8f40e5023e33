#ifndef QELM_PLATFORM_PLATFORM_H_
#define QELM_PLATFORM_PLATFORM_H_

// Everything the program needs from the operating system. Only platform/posix/
// and platform/win32/ implement it, and only platform/ includes the system's
// headers (scripts/includes-point-down refuses them elsewhere, tests aside).
// The rest of the program sees paths in one form on every platform: "\"
// separates directories and a letter and ":" name a drive ("C:\home\u" is
// /home/u on POSIX). On POSIX a "\" that belongs to a name the system gives
// (the current directory, the program's path, PATH, the user's directories) is
// held as a NUL byte, which no name there can hold; NativePath turns it back.
//
// What keeps the key out of dumps and wipes it is in platform/secret_memory.h,
// which the processor-specific kernels include too.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "text/short_string.h"

namespace qelm::platform {

// I/O error numbers are the Windows error codes on every platform, so that
// exit codes agree: 2 file not found, 3 path not found, 5 access denied,
// 112 disk full, 206 name too long. 0 means no error.
using IoError = std::uint16_t;
inline constexpr IoError kNoError = 0;
inline constexpr IoError kFileNotFound = 2;
inline constexpr IoError kPathNotFound = 3;
inline constexpr IoError kAccessDenied = 5;
inline constexpr IoError kDiskFull = 112;
inline constexpr IoError kFileNameTooLong = 206;

// The error number for a Windows error code: codes 19 to 31 are reported as
// 150 to 162, and a sharing violation (32) as access denied.
constexpr IoError IoErrorFromWindowsCode(unsigned code) {
  if (code >= 19 && code <= 31) return static_cast<IoError>(code + 131);
  if (code == 32) return kAccessDenied;
  return static_cast<IoError>(code);
}

// --- Console ---------------------------------------------------------------

// Binds the console text channel and installs the clean-up that runs when the
// user interrupts the program.
void SetUpConsole();
// Width of the console's screen buffer in columns.
int ConsoleWidth();
// Column of the console cursor, 0 for the first.
int CursorColumn();
// Console text is buffered and reaches the screen at each line end or flush.
// Console writes never fail the program.
void ConsoleWrite(std::string_view text);
void ConsoleEndLine();
void ConsoleFlush();
// Writes `parts` one after the other as one console line.
inline void ConsoleWriteLine(std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) ConsoleWrite(part);
  ConsoleEndLine();
}
// Writes `prompt` as a console line, then reads one line without showing it:
// typed on the keyboard when there is one, else from standard input. Where the
// keyboard's screen is not the console's, the prompt is shown there too, so
// that the user sees what is asked. At most `max_length` bytes are kept; the
// line end is not.
ShortString ReadSecretLine(std::string_view prompt, std::size_t max_length);
// Writes `line` as a console line that whoever types the pass phrase must
// see: where the keyboard's screen is not the console's, it is shown there too.
void WriteLineForTypist(std::string_view line);
// Whether ReadSecretLine takes what is typed on the keyboard, where a slip of
// a finger goes unseen, rather than a line from a pipe or a file.
bool SecretLineIsTyped();
// Whether console text reaches a screen, where backspaces move the cursor,
// rather than a file or a pipe that keeps every character.
bool ConsoleIsTerminal();
// Standard output, which differs from the console when output is redirected.
void StandardOutputWrite(std::string_view text);
// The platform's line end on standard output.
extern const std::string_view kLineEnd;
// Where the platform's programs say on standard error why a file failed them,
// writes "qelm: NAME: REASON" there; elsewhere nothing.
void ReportFailureReason(std::string_view name, std::string_view reason);
// Where the platform's programs warn on standard error, writes
// "qelm: warning: TEXT" there; elsewhere nothing.
void ReportWarning(std::string_view text);

// A run started from Explorer (a file dropped on the program, a double-click)
// has a console window of its own, which closes the moment the program ends.
// In such a run, makes the directory of the file `path` the current directory,
// so that the output lands beside the input; in any other run, nothing.
void EnterDirectoryOfInput(std::string_view path);
// In such a run, writes `prompt` as a console line and waits for a key, so that
// the window stays until its user has read it; in any other run, nothing.
void HoldWindowUntilKey(std::string_view prompt);

// --- Process ---------------------------------------------------------------

// The command line as one string where the platform delivers it that way;
// empty where it delivers an argument vector.
std::optional<std::string_view> RawCommandLine();
// The full path of the running program file, however long; empty when it
// cannot be told. `invoked_as` is the program as it was started (the first
// word of the command line), for platforms that cannot tell otherwise.
std::string ProgramFilePath(std::string_view invoked_as);
// Whether program files carry an extension that marks them as programs
// (".exe"), which files named after the program leave out.
extern const bool kProgramNameHasExtension;
// Whether a lone "--help" or "--version" asks for the usage text or the title
// instead of naming a file, as users of the platform expect; "./--help" still
// names the file there.
extern const bool kTakesOptions;
// The environment block: entry `index` ("NAME=value"), or nothing past the end.
std::optional<std::string_view> EnvironmentEntry(std::size_t index);

// The processors this process may run on, at least 1.
int ProcessorCount();

struct LocalDate {
  int year, month, day;
};
struct LocalTime {
  int hour, minute, second, hundredths;
};
LocalDate ReadLocalDate();
LocalTime ReadLocalTime();

// The address the running program was loaded at, so that a code address can be
// told as an offset that is the same from run to run.
std::uintptr_t ProgramLoadAddress();

// Fills `count` bytes from the operating system's random source, or tells why
// it cannot.
[[nodiscard]] IoError RandomBytes(void* buffer, std::size_t count);

// --- File system -----------------------------------------------------------

// Paths and search lists come whole, however long: the path routines decide
// how they fit in 255 characters.

// The current directory: a full path without a final "\" except for a root.
std::string CurrentDirectory();
// The current directory of a drive, or its root when the drive cannot be reached.
std::string DriveCurrentDirectory(char drive_letter);
// Whether a file or directory of that name exists, whatever its attributes.
bool Exists(std::string_view path);
// The path as the user and the file system know it; its length is the one the
// 255-character limit applies to.
std::string NativePath(std::string_view path);
// A search list from the platform's PATH value, directories separated by ";".
std::string SearchList(std::string_view path_variable);
// The user's own directory for the program's files, as a full path; empty
// where the platform has none.
std::string UserConfigDirectory();
// Whether users other than the file's owner may read or change it; false where
// the platform does not tell.
bool OthersMayAccess(std::string_view path);
// Whether a character cannot stand in a file name: it names a directory or a
// device, or the file system refuses it.
bool IsRefusedInName(char c);
// Whether names are UTF-8 text to the file system, so that a byte that is no
// part of a whole UTF-8 character cannot stand in one; elsewhere a name is
// bytes of any value.
bool NamesAreUtf8();

// Why the last InputFile::Open or OutputFile::Create failed, in the system's
// words or the program's own where it refused the file itself; empty where the
// platform does not tell.
std::string_view LastOpenFailureReason();

// A regular file opened for reading; other programs may read it meanwhile.
class InputFile final {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Anything but a regular file is refused with kAccessDenied; a directory
  // missing on the way gives kPathNotFound.
  IoError Open(const ShortString& name);
  std::int64_t Size() const { return size_; }
  // Reads until `count` bytes have arrived or the file ends.
  IoError Read(void* buffer, std::size_t count, std::size_t& moved);
  // The same from `offset`, leaving the read position alone; several threads
  // may call it at once.
  IoError ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t& moved);
  IoError Close();

 private:
  friend class OutputFile;

  std::intptr_t handle_ = -1;
  std::int64_t size_ = 0;
  // The permission bits the file had when opened, where the platform has them.
  std::uint32_t permissions_ = 0;
};

// A new file that appears under its name only when complete: it is written to a
// temporary file in the same directory and renamed over the name by Commit.
// Until then an existing file of that name keeps its content, and a temporary
// file not committed is removed, also when the user interrupts the program.
class OutputFile final {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // The file takes the permissions of `source`, never wider than a new file's,
  // so that decrypting a private file gives a private file. A target that is
  // `source` itself, by whatever name, is refused with kAccessDenied before
  // anything is made; where the platform can tell, so is an existing file
  // that the final rename could not replace, or should not (a device, a pipe),
  // with the reason.
  IoError Create(const ShortString& name, const InputFile& source);
  // Writes all `count` bytes at `offset` or fails. Calls for parts that do not
  // overlap may run on several threads at once.
  IoError WriteAt(std::int64_t offset, const void* buffer, std::size_t count);
  IoError Commit();

 private:
  void Discard();

  std::intptr_t handle_ = -1;
  ShortString name_;
  char temporary_name_[ShortString::Capacity + 1] = {};
};

}  // namespace qelm::platform

#endif  // QELM_PLATFORM_PLATFORM_H_
