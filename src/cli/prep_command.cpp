/*
 * Runs one preparation tool from the command line. It builds the same form the window uses,
 * applies the command-line options over its site profile, and maps the tool's ending to an exit
 * status and messages. The steps run in a fixed order. The whole command line is checked first:
 * the tool name, then each option and its value, then the tool's own options and the connection
 * options. Only after that does Form_Load run, followed by the overrides, the wait hooks, the
 * price-list hold and the opened connections. Then the tool runs, the connections close and the
 * hold is released. A stop that arrives after the run has ended is checked last. Any stop ends
 * with status 128 + signal, and main ends the process by that signal.
 */
#include "cli/prep_command.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <filesystem>
#include <map>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"
#include "prep/tools.h"

namespace corrisel {

namespace {

const char* const kUsage =
    "usage: corrisel-prep TOOL [--pricelist FILE] [--parvex FILE | --server NAME --database NAME --uid USER "
    "--pwd PASSWORD] [tool options]\n"
    "       corrisel-prep --help\n"
    "\n"
    "Runs one price-list preparation tool. Without --pricelist, --parvex or --server the site profile of this\n"
    "build decides, as in the window. A tool on the price list holds the file for its run: a second tool or a\n"
    "transfer on the same file is refused, and nothing is changed. Each run is one transaction on each database\n"
    "it writes: a tool that fails, or that Ctrl-C or SIGTERM stops, changes nothing. A tool waits up to 20 s for\n"
    "another program writing the same file; Ctrl-C ends the wait.\n"
    "Exit status: 0 done; 1 the tool failed (nothing was changed), left entries it lists (the rest is saved),\n"
    "or the file is held by another run; 2 a wrong command line (nothing was opened). Stopped by Ctrl-C or\n"
    "SIGTERM, it ends by that signal (status 130 or 143 in a shell), so a shell loop over tools stops too; a\n"
    "second Ctrl-C ends it at once.\n";

// The brand whose rules and Parvex parts the tools use: the one this
// program was built for, as the window loads it.
std::string BuildBrand() {
  SilentHost host;
  frmBrisvale f(host);
  Form_Load(f);
  return f.strBrandName;
}

void PrintHelp(std::ostream& out) {
  out << kUsage << "\nThe build's brand is " << BuildBrand()
      << " (-DCORRISEL_BRAND when corrisel-prep is built): build-chunk-tables shapes part numbers by its rules, "
         "and the tools that read or change Parvex parts use its parts. A tool for another brand's list (FORD, "
         "HONDA, ISUZU) applies that brand's rule to the list as it finds it.\n\nTools:\n";
  // Pads every tool name to the longest so the help texts start in one column. With names of 5 and
  // 18 characters, both are printed 18 wide.
  std::size_t width = 0;
  for (const PrepTool& t : PrepTools()) width = std::max(width, std::string(t.name).size());
  for (const PrepTool& t : PrepTools()) {
    std::string name = t.name;
    name.resize(width, ' ');
    out << "  " << name << "  " << t.help;
    for (const ToolOption& o : t.options) out << " --" << o.name << " " << o.value;
    out << "\n";
  }
}

const std::vector<std::string> kConnectionOptions = {"pricelist", "parvex", "server", "database", "uid", "pwd"};

bool IsConnectionOption(const std::string& name) {
  for (const auto& o : kConnectionOptions)
    if (o == name) return true;
  return false;
}

// Closes only when State() reports 1, and swallows any error. That way a failed close cannot
// replace the command's result or skip the second close and the hold release that follow.
void CloseQuietly(ado::AutoNew<ado::Connection>& cn) {
  try {
    if (cn.peek() && cn->State() == 1) cn->Close();
  } catch (...) {
  }
}

// The options whose value names a file or a server: an empty one is refused.
const std::vector<std::string> kNamedValues = {"pricelist", "parvex", "server", "database"};

// The problem of the connection options, or "" when there is none. Only
// names are looked at here: no file is opened.
std::string ConnectionOptionProblem(const std::map<std::string, std::string>& values) {
  // Only these four are refused when empty; --uid and --pwd may be given as empty text.
  for (const std::string& name : kNamedValues) {
    auto it = values.find(name);
    if (it != values.end() && it->second.empty()) return "--" + name + " needs a name, not an empty text";
  }
  if (values.count("parvex") && values.count("server")) return "give either --parvex or --server, not both";
  if (values.count("server")) {
    std::string missing;
    // With --server X --uid u, the message lists "--database, --pwd".
    for (const char* name : {"database", "uid", "pwd"})
      if (!values.count(name)) missing += std::string(missing.empty() ? "" : ", ") + "--" + name;
    if (!missing.empty()) return "--server needs --database, --uid and --pwd as well; missing: " + missing;
  }
  for (const char* name : {"pricelist", "parvex"}) {
    auto it = values.find(name);
    std::error_code ec;
    // The error_code overload does not throw: a path that does not exist is no directory and
    // passes here, and opening the file reports it later.
    if (it != values.end() && std::filesystem::is_directory(it->second, ec))
      return std::string("--") + name + " names the folder " + it->second + "; give the database file in it";
  }
  return "";
}

std::string SignalName(int signal) {
  if (signal == SIGINT) return "Ctrl-C (SIGINT)";
  if (signal == SIGTERM) return "SIGTERM";
  // Signal 0 stands for a stop requested without a signal; the status then uses SIGINT's number.
  if (signal == 0) return "a stop request";
  return "signal " + std::to_string(signal);
}

}  // namespace

PrepCommandResult RunPrepCommand(const std::vector<std::string>& args, const std::string& programFolder,
                                 std::ostream& out, std::ostream& err, int terminalColumns) {
  // The early returns all carry signal 0; only a stop sets a signal.
  auto status = [](int s) { return PrepCommandResult{s, 0}; };
  if (args.empty()) {
    err << kUsage;
    return status(kExitUsage);
  }
  // --help is honoured as the first argument, or anywhere after the tool name, and always exits 0.
  if (args[0] == "--help" || args[0] == "-h") {
    PrintHelp(out);
    return status(kExitDone);
  }
  const PrepTool* tool = FindPrepTool(args[0]);
  if (!tool) {
    err << "corrisel-prep: unknown tool \"" << args[0] << "\" (corrisel-prep --help lists them)\n";
    return status(kExitUsage);
  }

  // The whole command line is checked before anything is opened.
  std::map<std::string, std::string> values;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintHelp(out);
      return status(kExitDone);
    }
    // rfind("--", 0) == 0 is a prefix test. An option counts as known if it is a connection option
    // or one of the tool's own.
    bool known = a.rfind("--", 0) == 0 && IsConnectionOption(a.substr(2));
    for (const ToolOption& o : tool->options) known = known || a == std::string("--") + o.name;
    if (!known) {
      err << "corrisel-prep: " << tool->name << " does not take \"" << a << "\"\n";
      return status(kExitUsage);
    }
    // Every option takes exactly one value. The next argument is consumed even when it starts with
    // "--", and a repeated option keeps its last value.
    if (i + 1 >= args.size()) {
      err << "corrisel-prep: " << a << " needs a value\n";
      return status(kExitUsage);
    }
    values[a.substr(2)] = args[++i];
  }
  ToolOptions options;
  // Every option the tool declares is required. Its check runs on the raw text before anything is
  // opened.
  for (const ToolOption& o : tool->options) {
    auto it = values.find(o.name);
    if (it == values.end()) {
      err << "corrisel-prep: " << tool->name << " needs --" << o.name << " " << o.value << "\n";
      return status(kExitUsage);
    }
    if (o.check) {
      const std::string problem = o.check(it->second);
      if (!problem.empty()) {
        err << "corrisel-prep: " << problem << "\n";
        return status(kExitUsage);
      }
    }
    options[o.name] = it->second;
  }
  if (const std::string problem = ConnectionOptionProblem(values); !problem.empty()) {
    err << "corrisel-prep: " << problem << "\n";
    return status(kExitUsage);
  }

  ConsoleHost host(out, terminalColumns);
  frmBrisvale f(host);
  f.ProgramFolder = programFolder;
  // Form_Load runs first so the site profile fills the fields; the command-line values then
  // overwrite them.
  Form_Load(f);
  if (values.count("pricelist")) f.txtPriceList.Text = values["pricelist"];
  if (values.count("parvex")) {
    f.optAccess.Value = true;
    f.optSQL.Value = false;
    f.txtDataParvex.Text = values["parvex"];
  }
  if (values.count("server")) {
    f.optAccess.Value = false;
    f.optSQL.Value = true;
    // Clears the Access path the profile may have loaded, so a --server run cannot pick it up.
    // Both options together were already refused.
    f.txtDataParvex.Text.clear();
    f.txtServer.Text = values["server"];
  }
  for (const char* name : {"database", "uid", "pwd"}) {
    if (!values.count(name)) continue;
    // Chooses the text box that matches each connection option name.
    TextBox& box = std::string(name) == "database" ? f.txtdbq : std::string(name) == "uid" ? f.txtuid : f.txtpwd;
    box.Text = values[name];
  }
  // Another program writing a file makes a statement wait: said at once, on
  // a line of its own; a stop request ends the wait.
  const std::string name = tool->name;
  // Announces the wait through ShowMessage, which ends an open progress line first, so the notice
  // stands on a line of its own.
  f.connectionHooks->onWaitForWriter = [&host, &f, name](const std::string& file, int seconds) {
    host.ShowMessage(f,
                     "corrisel-prep: " + name + " waits for another program that is writing " + file + " (up to " +
                         std::to_string(seconds) + " s; Ctrl-C ends the wait)",
                     0);
  };
  // Returns true to end the wait as soon as a stop has been requested.
  f.connectionHooks->endWait = [] { return ToolStopRequested(); };

  // Declared before the connections are opened and released after they are
  // closed: closing its descriptor earlier would drop the engine's own locks.
  PriceListHold hold;
  PrepCommandResult result;
  // For SIGTERM (15) the status is 143. Signal 0 is counted as SIGINT, giving 130.
  auto stopped = [&](int signal) {
    host.Finish(f);
    err << "corrisel-prep: " << name << " was stopped by " << SignalName(signal) << "; nothing was changed\n";
    result.signal = signal;
    result.status = 128 + (signal > 0 ? signal : SIGINT);
  };
  try {
    if (tool->needs & PrepTool::kPriceList) {
      const std::string path = Trim(f.txtPriceList.Text);
      // When the hold cannot be taken, the command returns at once with status 1; no connection
      // has been opened yet.
      if (!hold.Take(path)) {
        err << "corrisel-prep: " << name << ": " << PriceListInUseMessage(path) << "\n";
        return status(kExitFailed);
      }
    }
    OpenToolConnections(f, *tool);
  } catch (const std::exception& e) {
    // An open that fails because a stop ended a wait is reported as a stop, not as a failure.
    if (ToolStopRequested()) {
      stopped(ToolStopSignal());
    } else {
      host.Finish(f);
      err << "corrisel-prep: " << name << " failed: " << ado::BothLanguages(e) << "\n"
          << "corrisel-prep: nothing was changed\n";
      result.status = kExitFailed;
    }
  }
  bool saved = false;  // the run was committed
  // The status is still kExitDone only when the hold and the connections were both obtained.
  if (result.status == kExitDone) {
    const ToolRunResult run = RunTool(f, *tool, options);
    // Records whether work was committed, so that a later stop message can say the work was saved.
    saved = run.ending == ToolRunResult::Ending::kDone || run.ending == ToolRunResult::Ending::kEntriesLeft;
    switch (run.ending) {
      case ToolRunResult::Ending::kDone:
        host.Finish(f);
        out << name << ": done\n";
        break;
      case ToolRunResult::Ending::kEntriesLeft:
        host.Finish(f);
        err << "corrisel-prep: " << name << ": " << run.message << "\n"
            << "corrisel-prep: " << name << " saved the rest of its work; the entries above are left\n";
        result.status = kExitFailed;
        break;
      case ToolRunResult::Ending::kFailed:
        host.Finish(f);
        err << "corrisel-prep: " << name << " failed: " << run.message << "\n";
        // The last statement is printed only when the message does not already contain it.
        if (!run.statement.empty() && run.message.find(run.statement) == std::string::npos)
          err << "corrisel-prep: its last statement: " << run.statement << "\n";
        err << "corrisel-prep: nothing was changed\n";
        result.status = kExitFailed;
        break;
      case ToolRunResult::Ending::kStopped:
        stopped(run.signal);
        break;
    }
  }
  // Both connections close before the hold is released, keeping the order the comment on the hold
  // declaration requires.
  CloseQuietly(f.cnADO1);
  CloseQuietly(f.cnADO2);
  hold.Release();
  // A stop that came once the run had ended (during or after its commit or
  // rollback, or during the close) finds nothing left to undo: what the run
  // did is said and written out in full first
  // (the flush waits while a terminal holds the output back), then the
  // command ends by the signal all the same, so that a shell loop stops.
  out.flush();
  // A stop already reported through `stopped` is not reported again. After a failed run a late
  // stop changes only the status, with no extra line.
  if (result.signal == 0 && ToolStopRequested()) {
    const int signal = ToolStopSignal();
    if (saved)
      err << "corrisel-prep: " << name << " was stopped by " << SignalName(signal) << " after its work was saved\n";
    result.signal = signal;
    result.status = 128 + (signal > 0 ? signal : SIGINT);
  }
  err.flush();
  return result;
}

}  // namespace corrisel
