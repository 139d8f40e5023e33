#include "container/checked_io.h"

#include "support/path.h"

namespace qelm {

void FailInputChanged() {
  constexpr int kInputChangedExitCode = 101;
  platform::ConsoleEndLine();
  platform::ConsoleEndLine();
  platform::ConsoleWrite("Input file changed while reading.");
  platform::ConsoleEndLine();
  EndRun(kInputChangedExitCode);
}

void CheckOpenResult(platform::IoError error, std::string_view name) {
  if (error != platform::kNoError) FailOpen(error, name, platform::LastOpenFailureReason());
}

void FailOpen(platform::IoError error, std::string_view name, std::string_view reason) {
  platform::ConsoleEndLine();
  platform::ConsoleWrite("Please correct the problem and try again...");
  platform::ConsoleEndLine();
  platform::ReportFailureReason(name, reason);
  EndRun(error % 256);
}

void FailNameTooLong(std::string_view name) {
  FailOpen(platform::kFileNameTooLong, name, "name too long");
}

void CheckFullPathFits(const ShortString& name) {
  if (!FullPath(name)) FailNameTooLong(name);
}

void ReadExactly(platform::InputFile& input, void* buffer, std::size_t count) {
  std::size_t moved = 0;
  CheckIo(input.Read(buffer, count, moved), "reading the input file");
  if (moved != count) FailInputChanged();
}

void ExpectEndOfInput(platform::InputFile& input) {
  char byte;
  std::size_t moved = 0;
  CheckIo(input.Read(&byte, 1, moved), "reading the input file");
  if (moved != 0) FailInputChanged();
}

void WriteAll(platform::OutputFile& output, const void* buffer, std::size_t count) {
  CheckIo(output.Write(buffer, count), "writing the output file");
}

void Finish(platform::InputFile& input, platform::OutputFile& output) {
  CheckIo(input.Close(), "closing the input file");
  CheckIo(output.Commit(), "completing the output file");
}

}  // namespace qelm
