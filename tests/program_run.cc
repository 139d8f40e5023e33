/*
 * Runs the program under test in a forked child with a chosen environment, limits, signal
 * dispositions and directory, feeding it input through a pipe and collecting output through pipes
 * or a pseudo-terminal. Execute builds argv and envp before forking, since the child may then only
 * make async-signal-safe calls, and StartChild configures the child and execs. The parent polls
 * the output against a deadline and, as text accumulates, matches each Step's wait_for in order
 * and runs its action. The Why probes fork children that attempt the same privileged steps and
 * report in text why a feature is unavailable.
 */
#include "tests/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace qelm::testing {
namespace {

// Past this the parent kills the child with SIGKILL and stops reading, so a hung program ends the
// run instead of blocking the test.
constexpr auto kTimeout = std::chrono::seconds(120);

// errno is read while building the message, so this must come right after the failing call, with
// nothing in between that could change errno.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// In the child, between fork and exec: only async-signal-safe calls.
// An empty file system over /proc, seen by this process and its children only.
bool HideProc() {
  // Making / private first keeps the tmpfs mount over /proc from propagating back into the
  // parent's namespace.
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") == 0;
}

[[noreturn]] void StartChild(const RunOptions& options, char* const* argv, char* const* envp) {
  sigset_t none;
  sigemptyset(&none);
  // A blocked signal mask survives fork and exec, so it is cleared to give the program the same
  // start a shell would.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) signal(signal_number, SIG_DFL);
  for (const int signal_number : options.ignored_signals) signal(signal_number, SIG_IGN);
  for (const auto& [resource, value] :
       {std::pair{RLIMIT_FSIZE, options.file_size_limit},
        std::pair{RLIMIT_CORE, options.core_size_limit}}) {
    // Soft and hard limits are set equal, so the program cannot raise its own limit back;
    // value_or(0) only fills the pair when value is empty, a case the next line skips.
    const rlimit limit = {value.value_or(0), value.value_or(0)};
    // Each setup step exits with its own code (123 limits, 124 /proc, 126 directory, 125 user, 127
    // exec), so a failed start is visible in exit_code.
    if (value && setrlimit(resource, &limit) != 0) _exit(123);
  }
  if (options.without_proc && !HideProc()) _exit(124);
  umask(options.umask);
  if (chdir(options.directory.c_str()) != 0) _exit(126);
  if (options.as_nobody) {
    // The order matters: after setuid the process no longer has the privilege to change its groups
    // or group id.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(125);
  }
  execve(options.program.c_str(), argv, envp);
  _exit(127);
}

// Reads what is there; false at the end of the stream.
bool Drain(int fd, std::string& into) {
  char buffer[65536];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  // read returns 0 at the end and -1 on error; only an interrupted read keeps the stream open, so
  // any other error counts as the end.
  return got < 0 && errno == EINTR;
}

}  // namespace

std::optional<std::string> WhyNoPseudoTerminal() {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    return std::string("no pseudo-terminal can be opened: ") + std::strerror(errno);
  }
  close(master);
  close(slave);
  return std::nullopt;
}

std::optional<std::string> WhyNobodyCannotRunIn(const std::filesystem::path& directory) {
  const pid_t pid = fork();
  if (pid < 0) return std::string("fork: ") + std::strerror(errno);
  if (pid == 0) {
    // Exit 1 marks a failed identity change and 2 a failed chdir, which the parent turns into the
    // two messages below.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
    _exit(chdir(directory.c_str()) == 0 ? 0 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Any other outcome, including a child ended by a signal, falls through to the directory
  // message.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1) {
    return std::string("cannot become the user nobody here");
  }
  return "the user nobody cannot enter " + directory.string();
}

std::filesystem::path BuiltProgram() { return QELM_PROGRAM; }

std::filesystem::path InstallProgram(const std::filesystem::path& directory,
                                     const std::string& name,
                                     const std::filesystem::path& source) {
  const std::filesystem::path copy = directory / name;
  std::filesystem::copy_file(source, copy,
                             std::filesystem::copy_options::overwrite_existing);
  // permissions replaces the mode outright, so a source without execute bits still yields an
  // executable copy.
  std::filesystem::permissions(copy, std::filesystem::perms(0755));
  return copy;
}

RunResult Execute(const RunOptions& options) {
  std::vector<std::string> argument_strings = {
      options.invoked_as.value_or(options.program.string())};
  argument_strings.insert(argument_strings.end(), options.arguments.begin(),
                          options.arguments.end());
  std::vector<char*> argv;
  // argv and envp point into argument_strings and entries, which must outlive the fork; building
  // them here keeps allocation out of the child.
  for (std::string& argument : argument_strings) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> entries;
  for (const auto& [name, value] : options.environment) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int terminal = -1;
  int output_pipe[2] = {-1, -1};
  int error_pipe[2] = {-1, -1};
  int input_pipe[2] = {-1, -1};
  // O_CLOEXEC keeps every pipe end out of the exec'd program; dup2 onto descriptors 0 to 2 clears
  // the flag on those copies only.
  Check(pipe2(input_pipe, O_CLOEXEC) == 0, "pipe");
  pid_t pid;
  if (options.terminal_columns) {
    winsize size = {};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(*options.terminal_columns);
    // forkpty makes the slave the child's controlling terminal and its standard streams; the
    // height is fixed at 24 rows and only the width varies.
    pid = forkpty(&terminal, nullptr, nullptr, &size);
    Check(pid >= 0, "forkpty");
    if (pid == 0) {
      if (options.input) dup2(input_pipe[0], STDIN_FILENO);
      StartChild(options, argv.data(), envp.data());
    }
  } else {
    Check(pipe2(output_pipe, O_CLOEXEC) == 0 && pipe2(error_pipe, O_CLOEXEC) == 0, "pipe");
    pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
      setsid();
      if (options.input) {
        dup2(input_pipe[0], STDIN_FILENO);
      } else {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
      }
      dup2(output_pipe[1], STDOUT_FILENO);
      dup2(error_pipe[1], STDERR_FILENO);
      StartChild(options, argv.data(), envp.data());
    }
    // The parent drops its copies of the write ends, otherwise the reads would never see the end
    // of stream after the child exits.
    close(output_pipe[1]);
    close(error_pipe[1]);
  }
  close(input_pipe[0]);
  if (options.input) {
    // Small inputs only: the pipe takes them without a reader.
    const std::string& input = *options.input;
    Check(write(input_pipe[1], input.data(), input.size()) == static_cast<ssize_t>(input.size()),
          "write to standard input");
  }
  // Closing the write end gives the program end of file after the input, or at once when there is
  // none.
  close(input_pipe[1]);

  RunResult result;
  const int output_fd = terminal >= 0 ? terminal : output_pipe[0];
  bool output_open = true;
  // On a terminal, standard error goes to the same master, so there is no second stream to wait
  // for.
  bool errors_open = terminal < 0;
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  // Where the output after the last step's text begins.
  std::size_t next_from = 0;
  while (output_open || errors_open) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
    // poll ignores entries with a negative descriptor, so a closed stream drops out without
    // rebuilding the array.
    pollfd fds[2] = {{output_open ? output_fd : -1, POLLIN, 0},
                     {errors_open ? error_pipe[0] : -1, POLLIN, 0}};
    // A timeout or an interrupted poll loops back to the deadline check; the one-second wait
    // bounds how late the kill can come.
    if (poll(fds, 2, 1000) <= 0) continue;
    // A terminal whose last user has gone reports an error instead of the end.
    if (fds[0].revents != 0) output_open = Drain(output_fd, result.output);
    if (fds[1].revents != 0) errors_open = Drain(error_pipe[0], result.errors);
    // Several steps may match in one chunk, each searching only past the previous match: steps
    // waiting for "a" and then "a" on output "a a" match at 0 and then at 2.
    while (result.steps_taken < options.steps.size()) {
      const Step& step = options.steps[result.steps_taken];
      const std::size_t at = result.output.find(step.wait_for, next_from);
      if (at == std::string::npos) break;
      next_from = at + step.wait_for.size();
      ++result.steps_taken;
      step.act(pid, terminal);
    }
  }
  int status = 0;
  // The wait comes only after both streams close or the deadline kill, so the output is complete
  // before the status is read.
  waitpid(pid, &status, 0);
  if (options.after_exit) options.after_exit(terminal);
  // exit_code stays -1 when a signal ended the program, and signal stays 0 on a normal exit.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.core_dumped = WCOREDUMP(status);
  }
  for (const int fd : {terminal, output_pipe[0], error_pipe[0]}) {
    if (fd >= 0) close(fd);
  }
  return result;
}

std::string WhyProcCannotBeHidden() {
  const pid_t pid = fork();
  Check(pid >= 0, "fork");
  // unshare affects only this child; its exit code carries errno from the failing call back to the
  // parent.
  if (pid == 0) _exit(HideProc() ? 0 : errno);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  // A child that did not exit normally is reported with EPERM's message.
  return std::string("cannot mount over /proc in a mount namespace: ") +
         std::strerror(WIFEXITED(status) ? WEXITSTATUS(status) : EPERM);
}

}  // namespace qelm::testing
