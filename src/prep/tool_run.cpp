// One run of a preparation tool: its connections, and the one transaction on
// each database it writes, so that a run is either whole or leaves every
// table as it found it.
#include <exception>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"
#include "prep/tools.h"
#include "transfer/transfer.h"

namespace corrisel {

namespace {

// The connections the tool writes, in the order they are committed. No tool
// writes both databases: a commit of the second that failed after the first
// was committed would leave the run in part.
std::vector<ado::Connection*> WrittenConnections(frmBrisvale& f, const PrepTool& tool) {
  std::vector<ado::Connection*> written;
  if (tool.writes & PrepTool::kPriceList) written.push_back(&*f.cnADO1);
  if (tool.writes & PrepTool::kParvex) written.push_back(&*f.cnADO2);
  return written;
}

// Undoes what the run wrote. A rollback that fails (the engine may have ended
// the transaction itself after a full disk or an I/O error) leaves nothing to
// undo: the engine never keeps a transaction that was not committed.
void RollBack(const std::vector<ado::Connection*>& written) {
  for (ado::Connection* cn : written) {
    try {
      if (cn->State() == 1 && cn->InTransaction()) cn->RollbackTrans();
    } catch (...) {
    }
  }
}

ToolRunResult Stopped() {
  ToolRunResult r;
  r.ending = ToolRunResult::Ending::kStopped;
  r.signal = ToolStopSignal();
  return r;
}

std::string UnknownLabelMessage(const frmBrisvale& f) {
  const std::string found = Trim(f.strSchemaLabel);
  return "the Parvex database has no known schema label (table System, column Ver): " +
         (found.empty() ? std::string("it holds none") : "it holds '" + found + "'");
}

std::string LabelRefusedMessage(const PrepTool& tool, const std::string& label) {
  std::string labels;
  for (const std::string& l : KnownSchemaLabels())
    if (!IsPtaCodeLabel(l)) labels += (labels.empty() ? "" : ", ") + l;
  return std::string(tool.name) + " works on the brand's parts table Pta<BrandID>, which a Parvex database of "
         "label " + Trim(label) + " does not have (its parts are in Pta_<code>); it works on the labels " +
         labels;
}

}  // namespace

void OpenToolConnections(frmBrisvale& f, const PrepTool& tool) {
  // A tool's run is one transaction and nothing more: BEGIN IMMEDIATE, then
  // COMMIT or ROLLBACK. The window's batches group many short transactions;
  // for one long unit they would only add a savepoint inside an outer
  // transaction whose commit follows their own timing (and their pause for
  // other writers), with nothing to gain.
  // A stop request interrupts a long statement of the run on the embedded
  // engine, as it ends the run between rows.
  f.connectionHooks->endStatement = [] { return ToolStopRequested(); };
  if (tool.needs & PrepTool::kPriceList) {
    f.cnADO1->BatchTransactions = false;
    OpenPriceListConnection(f);
  }
  if (tool.needs & PrepTool::kParvex) {
    f.cnADO2->BatchTransactions = false;
    OpenParvexConnection(f);
  }
  // A file the tool writes and this user cannot is named before anything is
  // read or written.
  std::vector<const ado::Connection*> written;
  for (ado::Connection* cn : WrittenConnections(f, tool)) written.push_back(cn);
  if (const WriteRefusals refusals = CheckWritable(written); !refusals.empty())
    throw ado::Refusal(refusals.thai, refusals.english);
  if (tool.needs & PrepTool::kParvex) {
    f.strSchemaLabel.clear();
    if (CheckSchemaLabel(f) == 0) throw ado::Error(UnknownLabelMessage(f));
    if (tool.partsInPtaBrandID && IsPtaCodeLabel(f.strSchemaLabel))
      throw ado::Error(LabelRefusedMessage(tool, f.strSchemaLabel));
    GetBrandID(f);
    if (f.lngBrandID == 0) throw ado::Error("brand " + f.strBrandName + " was not found in the Parvex database");
  }
}

ToolRunResult RunTool(frmBrisvale& f, const PrepTool& tool, const ToolOptions& options) {
  const std::vector<ado::Connection*> written = WrittenConnections(f, tool);
  ToolRunResult result;
  try {
    StopIfRequested();
    for (ado::Connection* cn : written) cn->BeginTrans();
    try {
      tool.run(f, options);
    } catch (const EntriesLeft& left) {
      result.ending = ToolRunResult::Ending::kEntriesLeft;
      result.message = left.what();
    }
    // A stop that came after the last row still finds nothing committed.
    StopIfRequested();
    for (ado::Connection* cn : written) cn->CommitTrans();
  } catch (const std::exception& e) {
    RollBack(written);
    // An error while a stop was asked for is the stop's doing (a wait for
    // another writer that the stop ended, say).
    if (ToolStopRequested()) return Stopped();
    result.ending = ToolRunResult::Ending::kFailed;
    result.message = ado::BothLanguages(e);
    result.statement = f.strSQL;
  }
  return result;
}

}  // namespace corrisel
