// corrisel-prep: the price-list preparation tools from the command line.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "cli/prep_command.h"
#include "prep/prep.h"

namespace {

// Ctrl-C and a polite kill ask the tool to stop: before its next row, in the
// statement it is running, or at the end of its wait for another writer. The
// command then rolls back, says so, and the process ends by the same signal.
// The first request is all the handler takes: a second Ctrl-C or SIGTERM
// ends the process at once, whatever it is doing (a long commit or close,
// output that a terminal holds back). That is safe, since a run is one
// transaction and the engine never keeps a transaction that was not
// committed; the hold on the price list goes with the process. The handler
// leaves errno as it found it: the code it interrupted may be about to read it.
void OnStopSignal(int signal) {
  const int savedErrno = errno;
  corrisel::RequestToolStop(signal);
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  errno = savedErrno;
}

void HandleStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the engine's reads and writes carry on
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Ends the process by the signal, as if the stop handler had never been
// there: the shell that started it sees the signal (and a loop stops).
[[noreturn]] void EndBySignal(int signal) {
  std::cout.flush();
  std::cerr.flush();
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the default action ends the process
}

// The width of the terminal standard output writes to; 0 when it is none.
int TerminalColumns() {
  if (!isatty(STDOUT_FILENO)) return 0;
  winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

int main(int argc, char* argv[]) {
  HandleStopSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv[0], ec);
  const corrisel::PrepCommandResult result =
      corrisel::RunPrepCommand(args, exe.parent_path().string(), std::cout, std::cerr, TerminalColumns());
  // A stop the command no longer looked for (it came after the last check)
  // still ends the process by its signal.
  const int signal = result.signal > 0 ? result.signal : corrisel::ToolStopSignal();
  if (signal > 0) EndBySignal(signal);
  return result.status;
}
