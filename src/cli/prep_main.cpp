// corrisel-prep: the price-list preparation tools from the command line.
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>

#include "cli/prep_command.h"
#include "prep/prep.h"

namespace {

// Ctrl-C and a polite kill ask the tool to stop before its next row; the
// command then says so and exits 130.
void OnStopSignal(int) { corrisel::RequestToolStop(); }

void HandleStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the engine's reads and writes carry on
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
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
  return corrisel::RunPrepCommand(args, exe.parent_path().string(), std::cout, std::cerr, TerminalColumns());
}
