#pragma once
// The tools that corrisel-prep can run by name, with the connections each
// needs and a one-line help. Add a tool with one line in tool_registry.cpp.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/form.h"

namespace corrisel {

// Values given on the command line beyond the connections (e.g. "part-id").
using ToolOptions = std::map<std::string, std::string>;

// An option a tool reads, given as --name VALUE; every one must be given.
struct ToolOption {
  const char* name;   // "part-id"
  const char* value;  // how --help shows the value: "ID"
  // The error of a wrong value, or "" for a good one. Checked with the rest
  // of the command line, before any file is opened.
  std::function<std::string(const std::string&)> check = {};
};

struct PrepTool {
  enum Needs { kPriceList = 1, kParvex = 2, kBoth = 3 };
  const char* name;
  const char* help;  // one line
  int needs;         // connections to open before the run (Needs)
  int writes;        // the databases it changes (Needs); the others it only reads
  std::function<void(frmBrisvale&, const ToolOptions&)> run;
  std::vector<ToolOption> options = {};
  // Works on the brand's parts as Pta<BrandID>, the parts table of every
  // schema label but P.66 (Bar) and P.68 (Bar) (whose parts are in
  // Pta_<code>): on those two it is refused before the run.
  bool partsInPtaBrandID = false;
};

// Every tool, in the order --help lists them.
const std::vector<PrepTool>& PrepTools();
// The tool of that name, or nullptr.
const PrepTool* FindPrepTool(const std::string& name);

// Opens the connections the tool needs as the window would (the brand price
// list on cnADO1, Parvex on cnADO2 with its schema label and the build's
// brand), each with a plain transaction per BeginTrans instead of the
// window's batches, and each asking whether a stop was requested
// (RequestToolStop) while a statement of the run goes on, so that a stop
// interrupts it. The Parvex database must hold a known schema label (table
// System; the error gives the label found), one the tool works on
// (partsInPtaBrandID), and the brand.
void OpenToolConnections(frmBrisvale& f, const PrepTool& tool);

// How one run of a tool ended.
struct ToolRunResult {
  enum class Ending {
    kDone,         // committed
    kEntriesLeft,  // committed, but the tool left the entries `message` lists
    kFailed,       // rolled back: `message` is the error
    kStopped,      // rolled back on a stop request (RequestToolStop)
  };
  Ending ending = Ending::kDone;
  std::string message;
  std::string statement;  // kFailed: the last statement the tool built (strSQL)
  int signal = 0;         // kStopped: the signal that asked for the stop, 0 for none
};

// Runs the tool on the open connections of `f` as one transaction on each
// database it writes: committed when the tool ends normally or with entries
// it left (EntriesLeft); rolled back on any error, on a stop requested
// before the commit (one that interrupts a statement included), and by the
// engine itself when the process dies, so that every table is then as it was
// before the run. A stop requested during the commit does not interrupt it:
// the run ends committed. Closes no connection.
ToolRunResult RunTool(frmBrisvale& f, const PrepTool& tool, const ToolOptions& options);

}  // namespace corrisel
