#ifndef QELM_TESTS_PROGRAM_RUN_H_
#define QELM_TESTS_PROGRAM_RUN_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelm::testing {

// The program under test, as the build made it.
std::filesystem::path BuiltProgram();

// A copy of the built program (or of `source`) as `directory`/`name`,
// executable by everyone.
std::filesystem::path InstallProgram(const std::filesystem::path& directory,
                                     const std::string& name = "qelm",
                                     const std::filesystem::path& source = BuiltProgram());

// The unprivileged user runs `as_nobody` are made as.
inline constexpr uid_t kNobody = 65534;

// One step of a run's script: once the output after the text the step before
// waited for holds `wait_for`, `act` runs with the program's pid and the
// terminal's master side (-1 without a terminal), say to type an answer.
struct Step {
  std::string wait_for;
  std::function<void(pid_t pid, int terminal)> act;
};

struct RunOptions {
  std::filesystem::path program = BuiltProgram();
  std::vector<std::string> arguments;
  std::filesystem::path directory;
  // The whole environment of the run.
  std::map<std::string, std::string> environment;
  // Standard input; when there is none, /dev/null. Without a terminal the
  // program runs in a session of its own, so it has no terminal to open.
  std::optional<std::string> input;
  // Runs on a new pseudo-terminal of this many columns instead: its
  // controlling terminal, output and error, and its standard input unless
  // `input` is given.
  std::optional<int> terminal_columns;
  // Scripted input, taken in order (see Step).
  std::vector<Step> steps;
  // Runs once the program has ended, with the terminal's master side.
  std::function<void(int terminal)> after_exit;
  // Runs as the unprivileged user nobody (only a root test can).
  bool as_nobody = false;
  mode_t umask = 022;
  // The first word of the command line; the program's path when not given.
  std::optional<std::string> invoked_as;
  // Runs with an empty /proc, in a mount namespace of its own (see
  // WhyProcCannotBeHidden).
  bool without_proc = false;
  // Signals ignored when the program starts; all others take their default.
  std::vector<int> ignored_signals;
  // The largest file the program may write (RLIMIT_FSIZE), in bytes.
  std::optional<rlim_t> file_size_limit;
  // The largest core dump it may leave (RLIMIT_CORE), in bytes.
  std::optional<rlim_t> core_size_limit;
};

struct RunResult {
  std::string output;  // standard output, or all the terminal showed
  std::string errors;  // standard error, when not on a terminal
  int exit_code = -1;  // -1 when a signal ended the program
  int signal = 0;
  // Whether the system took a core dump of it, wherever the dump went.
  bool core_dumped = false;
  // How many of the steps ran.
  std::size_t steps_taken = 0;
};

RunResult Execute(const RunOptions& options);

// Why a run without_proc is not possible here (it needs a mount namespace);
// empty when it is.
std::string WhyProcCannotBeHidden();
// What a run may need that a machine can lack (a packager's chroot): each
// says why it is missing, or nothing when it is there.
// A pseudo-terminal, for `terminal_columns`.
std::optional<std::string> WhyNoPseudoTerminal();
// The user nobody, able to enter `directory`, for `as_nobody`.
std::optional<std::string> WhyNobodyCannotRunIn(const std::filesystem::path& directory);

}  // namespace qelm::testing

#endif  // QELM_TESTS_PROGRAM_RUN_H_
