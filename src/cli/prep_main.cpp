// corrisel-prep: the price-list preparation tools from the command line.
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "cli/prep_command.h"

int main(int argc, char* argv[]) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv[0], ec);
  return corrisel::RunPrepCommand(args, exe.parent_path().string(), std::cout, std::cerr, isatty(1) != 0);
}
