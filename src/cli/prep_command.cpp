#include "cli/prep_command.h"

#include <chrono>
#include <exception>
#include <map>
#include <optional>

#include "frame/frame.h"
#include "prep/tools.h"
#include "transfer/transfer.h"

namespace corrisel {

namespace {

// Shows the window's progress line on one line of the terminal, rewritten in
// place: at once when a new step or table begins, otherwise at most ten times
// a second; the last state is always shown at the end.
class ConsoleHost : public FormHost {
 public:
  ConsoleHost(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

  void ShowMessage(const frmBrisvale&, const std::string& text, int) override {
    EndLine();
    out_ << text << "\n";
  }

  void ProcessEvents(frmBrisvale& f) override {
    const auto now = std::chrono::steady_clock::now();
    const std::string step = f.txtQTY.Text.substr(0, f.txtQTY.Text.find("  ("));
    if (shown_ && step == lastStep_ && now - last_ < std::chrono::milliseconds(100)) return;
    lastStep_ = step;
    Show(f);
    last_ = now;
  }

  // Shows the line as it stands now, if it changed, and ends it.
  void Finish(const frmBrisvale& f) {
    Show(f);
    EndLine();
  }

 private:
  void Show(const frmBrisvale& f) {
    std::string line = f.txtQTY.Text;
    if (!f.txtPartNO.Text.empty()) line += "  " + f.txtPartNO.Text;
    if (line.empty() || line == lastLine_) return;
    out_ << "\r" << line;
    if (terminal_) out_ << "\x1b[K";
    out_.flush();
    lastLine_ = line;
    shown_ = true;
    open_ = true;
  }

  void EndLine() {
    if (open_) out_ << "\n";
    open_ = false;
  }

  std::ostream& out_;
  bool terminal_;
  bool shown_ = false;
  bool open_ = false;
  std::string lastLine_;
  std::string lastStep_;
  std::chrono::steady_clock::time_point last_;
};

const char* const kUsage =
    "usage: corrisel-prep TOOL [--pricelist FILE] [--parvex FILE | --server NAME --database NAME --uid USER "
    "--pwd PASSWORD] [tool options]\n"
    "       corrisel-prep --help\n"
    "\n"
    "Runs one price-list preparation tool and exits 0 when it ends normally.\n"
    "Without --pricelist, --parvex or --server the site profile of this build decides, as in the window.\n";

void PrintHelp(std::ostream& out) {
  out << kUsage << "\nTools:\n";
  std::size_t width = 0;
  for (const PrepTool& t : PrepTools()) width = std::max(width, std::string(t.name).size());
  for (const PrepTool& t : PrepTools()) {
    std::string name = t.name;
    name.resize(width, ' ');
    out << "  " << name << "  " << t.help;
    for (const std::string& o : t.options) out << " [--" << o << "]";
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
                   std::ostream& err, bool terminal) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    PrintHelp(out);
    return 0;
  }
  const PrepTool* tool = FindPrepTool(args[0]);
  if (!tool) {
    err << "corrisel-prep: unknown tool \"" << args[0] << "\" (corrisel-prep --help lists them)\n";
    return 2;
  }

  std::map<std::string, std::string> values;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintHelp(out);
      return 0;
    }
    bool known = a.rfind("--", 0) == 0 && IsConnectionOption(a.substr(2));
    for (const auto& o : tool->options) known = known || a == "--" + o;
    if (!known) {
      err << "corrisel-prep: " << tool->name << " does not take \"" << a << "\"\n";
      return 2;
    }
    if (i + 1 >= args.size()) {
      err << "corrisel-prep: " << a << " needs a value\n";
      return 2;
    }
    values[a.substr(2)] = args[++i];
  }
  ToolOptions options;
  for (const auto& o : tool->options) {
    auto it = values.find(o);
    if (it == values.end()) {
      err << "corrisel-prep: " << tool->name << " needs --" << o << "\n";
      return 2;
    }
    options[o] = it->second;
  }
  if (values.count("parvex") && values.count("server")) {
    err << "corrisel-prep: give either --parvex or --server, not both\n";
    return 2;
  }

  ConsoleHost host(out, terminal);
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

  int status = 0;
  try {
    OpenConnections(f, *tool);
    tool->run(f, options);
    host.Finish(f);
    out << tool->name << ": done\n";
  } catch (const std::exception& e) {
    host.Finish(f);
    err << "corrisel-prep: " << tool->name << " failed: " << e.what() << "\n";
    status = 1;
  }
  CloseQuietly(f.cnADO1);
  CloseQuietly(f.cnADO2);
  return status;
}

}  // namespace corrisel
