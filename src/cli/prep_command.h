#pragma once
// corrisel-prep: runs one price-list preparation tool on the connections the
// window would open (same connection strings and engines, same site profile).
#include <ostream>
#include <string>
#include <vector>

namespace corrisel {

// Runs the command whose arguments follow the program name. `programFolder`
// is the folder of the executable (the site profiles put the price list
// there). Progress and results go to `out`, errors to `err`. Returns the exit
// status: 0 success, 1 the tool or a connection failed, 2 a usage error.
int RunPrepCommand(const std::vector<std::string>& args, const std::string& programFolder, std::ostream& out,
                   std::ostream& err, bool terminal);

}  // namespace corrisel
