#include "cli/prep_command.h"

#include <algorithm>
#include <exception>
#include <map>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"
#include "prep/tools.h"
#include "transfer/transfer.h"

namespace corrisel {

namespace {

const char* const kUsage =
    "usage: corrisel-prep TOOL [--pricelist FILE] [--parvex FILE | --server NAME --database NAME --uid USER "
    "--pwd PASSWORD] [tool options]\n"
    "       corrisel-prep --help\n"
    "\n"
    "Runs one price-list preparation tool. Without --pricelist, --parvex or --server the site profile of this\n"
    "build decides, as in the window. A tool on the price list holds the file for its run: a second tool or a\n"
    "transfer on the same file is refused, and nothing is changed. Ctrl-C stops a tool between two rows.\n"
    "Exit status: 0 done; 1 the tool failed, left entries it lists, or the file is held by another run;\n"
    "2 a wrong command line (nothing was opened); 130 stopped by Ctrl-C or SIGTERM (run it again).\n";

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

void CloseQuietly(ado::AutoNew<ado::Connection>& cn) {
  try {
    if (cn.peek() && cn->State() == 1) cn->Close();
  } catch (...) {
  }
}

// Opens the connections that the tool needs, as a click of the window would.
void OpenConnections(frmBrisvale& f, const PrepTool& tool) {
  if (tool.needs & PrepTool::kPriceList) OpenPriceListConnection(f);
  if (tool.needs & PrepTool::kParvex) {
    OpenParvexConnection(f);
    if (CheckSchemaLabel(f) == 0)
      throw ado::Error("the Parvex database has no known schema label (table System, column Ver)");
    GetBrandID(f);
    if (f.lngBrandID == 0) throw ado::Error("brand " + f.strBrandName + " was not found in the Parvex database");
  }
}

}  // namespace

int RunPrepCommand(const std::vector<std::string>& args, const std::string& programFolder, std::ostream& out,
                   std::ostream& err, int terminalColumns) {
  if (args.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    PrintHelp(out);
    return kExitDone;
  }
  const PrepTool* tool = FindPrepTool(args[0]);
  if (!tool) {
    err << "corrisel-prep: unknown tool \"" << args[0] << "\" (corrisel-prep --help lists them)\n";
    return kExitUsage;
  }

  // The whole command line is checked before anything is opened.
  std::map<std::string, std::string> values;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintHelp(out);
      return kExitDone;
    }
    bool known = a.rfind("--", 0) == 0 && IsConnectionOption(a.substr(2));
    for (const ToolOption& o : tool->options) known = known || a == std::string("--") + o.name;
    if (!known) {
      err << "corrisel-prep: " << tool->name << " does not take \"" << a << "\"\n";
      return kExitUsage;
    }
    if (i + 1 >= args.size()) {
      err << "corrisel-prep: " << a << " needs a value\n";
      return kExitUsage;
    }
    values[a.substr(2)] = args[++i];
  }
  ToolOptions options;
  for (const ToolOption& o : tool->options) {
    auto it = values.find(o.name);
    if (it == values.end()) {
      err << "corrisel-prep: " << tool->name << " needs --" << o.name << " " << o.value << "\n";
      return kExitUsage;
    }
    if (o.check) {
      const std::string problem = o.check(it->second);
      if (!problem.empty()) {
        err << "corrisel-prep: " << problem << "\n";
        return kExitUsage;
      }
    }
    options[o.name] = it->second;
  }
  if (values.count("parvex") && values.count("server")) {
    err << "corrisel-prep: give either --parvex or --server, not both\n";
    return kExitUsage;
  }

  ConsoleHost host(out, terminalColumns);
  frmBrisvale f(host);
  f.ProgramFolder = programFolder;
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
    f.txtDataParvex.Text.clear();
    f.txtServer.Text = values["server"];
  }
  for (const char* name : {"database", "uid", "pwd"}) {
    if (!values.count(name)) continue;
    TextBox& box = std::string(name) == "database" ? f.txtdbq : std::string(name) == "uid" ? f.txtuid : f.txtpwd;
    box.Text = values[name];
  }

  // Declared before the connections are opened and released after they are
  // closed: closing its descriptor earlier would drop the engine's own locks.
  PriceListHold hold;
  int status = kExitDone;
  try {
    if (tool->needs & PrepTool::kPriceList) {
      const std::string path = Trim(f.txtPriceList.Text);
      if (!hold.Take(path)) {
        err << "corrisel-prep: " << tool->name << ": " << PriceListInUseMessage(path) << "\n";
        return kExitFailed;
      }
    }
    OpenConnections(f, *tool);
    tool->run(f, options);
    host.Finish(f);
    out << tool->name << ": done\n";
  } catch (const ToolInterrupted&) {
    host.Finish(f);
    err << "corrisel-prep: " << tool->name
        << " was interrupted after the row it was on; the tables it works on are incomplete until it is run "
           "again\n";
    status = kExitInterrupted;
  } catch (const std::exception& e) {
    host.Finish(f);
    err << "corrisel-prep: " << tool->name << " failed: " << e.what() << "\n";
    status = kExitFailed;
  }
  CloseQuietly(f.cnADO1);
  CloseQuietly(f.cnADO2);
  hold.Release();
  return status;
}

}  // namespace corrisel
