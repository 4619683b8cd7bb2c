// corrisel-prep: the price-list preparation tools from the command line.
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>

#include "cli/prep_command.h"
#include "prep/prep.h"

namespace {

// Ctrl-C and a polite kill ask the tool to stop before its next row (or
// end its wait for another writer); the command then rolls back, says so,
// and the process ends by the same signal.
void OnStopSignal(int signal) { corrisel::RequestToolStop(signal); }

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
  if (result.signal > 0) EndBySignal(result.signal);
  return result.status;
}
