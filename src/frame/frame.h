#pragma once
// The procedures of the transfer frame: window load, connections, dispatch to
// the label's routines, brand, staging table, counters and part keys.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ado/error.h"
#include "frame/form.h"
#include "frame/update_row.h"

namespace corrisel {

// Window and installation profiles
void Form_Load(frmBrisvale& f);
// Form_Load with the brand and site code given (the build fixes them for Form_Load).
void LoadWindow(frmBrisvale& f, const std::string& brand, const std::string& siteCode);
void ApplyInstallationProfile(frmBrisvale& f, const std::string& siteCode);
void Form_Unload(frmBrisvale& f);
void SetupDetailGrid(frmBrisvale& f);
// The rows msgDetail has after load.
inline constexpr int kDetailGridRows = 30;
// Empties the result grid's body rows (the header row, column widths and
// alignments stay) and drops the rows a longer list added. A click does it
// before its transfer, so no earlier result is shown as its own.
void ClearDetailGridBody(frmBrisvale& f);
// The connection inputs and the transfer's options: the paths, the SQL Server
// fields, the two option buttons and the two check boxes. Disabled while a
// transfer runs, since the transfer reads them again as it goes (the Parvex
// connection is re-opened from them before each table).
void EnableTransferInputs(frmBrisvale& f, bool enabled);

// Connections
std::string AccessDriverText(frmBrisvale& f);
void OpenPriceListConnection(frmBrisvale& f);
void OpenParvexConnection(frmBrisvale& f);
void OpenParvexConnection_Access(frmBrisvale& f);
// Closes and releases cnADO2 when it is open, then opens it afresh.
void ReopenParvexConnection(frmBrisvale& f);
// One entry of a pass (an updated price-list row or alternate, an inserted
// staged row, a rebuilt group) as one transaction on cnADO2, whole or absent.
// An error inside it, or a failed commit, rolls that entry back before it
// leaves; the entries before it stay written. When they could not be written
// after all (the batch they are in was lost), the error says so as well.
void RunEntryTransaction(frmBrisvale& f, const std::function<void()>& work);
// The report of an error while what the run holds open is undone and closed.
// Those steps (a rollback, a close) run through UndoIgnoringAllButLoss: their
// failures are of no interest when something else already went wrong, but
// for a loss of entries already committed (ado::EntriesNotSaved, a batch that
// could not be written), which nothing else would tell the user of. The
// report tells of a loss once: the first one a step raises is added on a line
// of its own, unless the error itself was such a loss.
class LossReport {
 public:
  // The report of the error being handled (call from a catch block), or of
  // no error at all.
  static LossReport OfCurrentError();
  LossReport() = default;
  // Runs an undo step (a rollback, a close); a loss it raises is kept, any
  // other failure ignored.
  void UndoIgnoringAllButLoss(const std::function<void()>& step);
  const std::string& text() const { return text_; }
  bool lost() const { return lost_; }
  // Raises the error being handled again, or, when a step lost committed
  // entries that the error did not tell of, the loss with the error's text.
  [[noreturn]] void Rethrow() const;

 private:
  std::string text_;
  bool lost_ = false;
  bool lostByStep_ = false;
  ado::EngineCodes stepCodes_;  // the engine's codes of the step's loss
};

// Dispatch to the routines of the checked schema label (f.routines, set by
// the label check above this folder). An error when none were chosen for the
// label the window holds.
struct SchemaRoutines;
const SchemaRoutines& CheckedRoutines(frmBrisvale& f);
std::int16_t InsertNewParts(frmBrisvale& f, std::int16_t& chunkNumber);
// The step InsertNewParts runs after the label's routine: the per-brand group
// table loses its PartID 0 rows and the alternate table keeps exactly one
// AltID 0 row in the label's shape (none for the Pta_Alt_<code> tables).
void WriteAltPlaceholderRows(frmBrisvale& f);
std::int16_t UpdateExistingPart(frmBrisvale& f, UpdateRow& row);
// Before the first pass, outside any entry: on each connection of the
// embedded engine, creates an index (named Corrisel_<table>_<columns>) for
// every column set that the checked label's per-row lookups filter on and
// that no index of the table serves (one that begins with the set's first
// column, compares it by the column's collation and is not partial), saying
// so in txtQTY. An index of that name that was there already, or that another
// program made meanwhile, is used where it serves, else passed over (txtQTY
// says so). A table that is missing, or lacks one of the columns, is passed
// over. Nothing on a connection to a server.
void EnsureLookupIndexes(frmBrisvale& f);

// Brand lookup
// Whether a database of the schema label (trimmed here) keeps its brands in
// Pta_BrandID and a brand's parts in Pta_<code>: "P.66 (Bar)" and "P.68 (Bar)".
bool IsPtaCodeLabel(const std::string& label);
void GetBrandID(frmBrisvale& f);
void GetBrandID_Default(frmBrisvale& f);
void GetBrandID_P66Bar(frmBrisvale& f);

// Staging table PriceList
void CreatePriceListTable_Access(frmBrisvale& f);
void CreatePriceListTable_SQL(frmBrisvale& f);
std::int32_t CountStagedRows(frmBrisvale& f);
std::int16_t OpenStagedRows(frmBrisvale& f);
// Creates the (BrandID, PartNO) index of an existing staging table that
// lacks it; nothing when it is there.
void AddStagingBrandPartIndex(frmBrisvale& f);

// Runs `step`; false when it failed with an error of its own statement (a
// missing table or column, an index that is there already). A failure of the
// database itself (ado::DatabaseFailure) is raised.
bool RunsWithoutStatementError(const std::function<void()>& step);

// Runs `sql` (kept in f.strSQL), a statement that creates an index that may be
// there already, on `cn`. An error of the statement itself (the index there
// already, a table that is missing) is passed over; an error of the database
// (a full disk, an I/O error, a lock: see ado::DatabaseFailure) is raised.
void CreateIndexUnlessThere(frmBrisvale& f, ado::Connection& cn, const std::string& sql);

// The hold of one run on a price-list file, so that two runs never work on
// it at once: a preparation tool holds it for its whole run, a click of the
// window for its transfer. flock() on a descriptor of the file kept open
// until Release (or the object goes); it goes away with the process too,
// kill -9 included. Release it only after every connection on the file is
// closed: closing any descriptor of a file drops the process's fcntl locks on
// it, and the embedded engine keeps its own locks that way.
class PriceListHold {
 public:
  PriceListHold() = default;
  ~PriceListHold();
  PriceListHold(const PriceListHold&) = delete;
  PriceListHold& operator=(const PriceListHold&) = delete;
  // Takes the hold. False when another run holds the file; an error when the
  // file cannot be opened.
  bool Take(const std::string& path);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The message of a run refused because another holds the file.
std::string PriceListInUseMessage(const std::string& path);
// The window's box for a click so refused, in the window's language; the
// message above goes into its details.
std::string PriceListInUseBoxText(const std::string& brandName);

// What stops this user from writing the databases of a run's open
// connections (ado::Connection::CheckWritable), asked before the run's first
// write: every file that cannot be written, with why, in Thai and in English.
// Empty when each can be written (an ODBC connection always can, as far as
// the program can tell).
struct WriteRefusals {
  std::string thai;
  std::string english;
  // A refusal the database layer raised when it opened a file.
  static WriteRefusals Of(const ado::Refusal& refusal) { return {refusal.thai(), refusal.what()}; }
  bool empty() const { return thai.empty(); }
  // For a refusal of the whole run: the reasons, then that nothing was changed.
  std::string ThaiMessage() const;
  std::string Details() const;  // the Thai message, then the English
};
WriteRefusals CheckWritable(const std::vector<const ado::Connection*>& connections);

// Id counters
std::int32_t GetNextID(frmBrisvale& f, const std::string& name);
std::int32_t GetNextID_Access(frmBrisvale& f, const std::string& name);
std::int32_t GetNextID_SQL(frmBrisvale& f, const std::string& name);
// An error naming the counter, the id and the table when the table already
// holds that id in idColumn (a counter that restarted or fell behind).
void RequireUnusedPartID(frmBrisvale& f, const std::string& counter, std::int32_t id,
                         const std::string& table, const std::string& idColumn = "PartID");
// A table that a new part's id goes into, and the column that holds it there.
struct IdTable {
  std::string table;
  std::string idColumn = "PartID";
};
// The next id of `counter` for a new part about to be written into `tables`.
// Unlike GetNextID it raises an error, naming the counter and the part number,
// with what failed when no number can be had, when the number is not above 0,
// or when one of the tables already holds it (RequireUnusedPartID).
std::int32_t NewPartID(frmBrisvale& f, const std::string& counter, const std::string& partNo,
                       const std::vector<IdTable>& tables);

// Part key of a new part row (reads strSchemaLabel)
std::string MakeFPartKey(frmBrisvale& f, const std::string& brandName, const std::string& partNo);
// "Where ..." of the part of the newest schemas (P.66, P.68) that keeps a
// price-list number and kind: by its search key in FPartNO, or, for a
// number of separators only (no search key), by the key as written in
// PartNO, as the insertion stores such a part.
std::string NewestPartKindWhere(const std::string& partNo, const std::string& kind);

// Closes rsFind, a failure to do so ignored: the end of a lookup that failed.
void CloseFindQuietly(frmBrisvale& f);

// Runs a lookup that traps its own errors (the counters, the group lookups).
// An error of its statement or of the values it read (a missing table, a Null
// or non-numeric value) closes rsFind and gives `fallback`. An error of the
// database itself (ado::DatabaseFailure: a failed read or write, a lost
// connection, a transaction the engine or server ended) closes rsFind and
// goes on to the caller: the entry the lookup belongs to must fail and be
// undone whole, not go on with its statements outside any transaction.
template <class T, class Lookup>
T TrapLookupErrors(frmBrisvale& f, T fallback, Lookup&& lookup) {
  try {
    return lookup();
  } catch (const ado::DatabaseFailure&) {
    CloseFindQuietly(f);
    throw;
  } catch (const std::exception&) {
    CloseFindQuietly(f);
    return fallback;
  }
}

// ---- Values of a price-list row, and how an error names the row ----

// A value of the current row that its column cannot give: a Null, or a value
// that is no number where an amount or a whole number belongs. The error
// names the column and the value; ReadRowOf adds the table and the row.
class BadFieldValue : public ado::Error {
 public:
  // `cause` is the conversion's own error ("Type mismatch", "Invalid use of Null", "Overflow").
  BadFieldValue(const std::string& column, const ado::Value& value, const std::string& cause);
  const std::string& column() const { return column_; }
  const ado::Value& value() const { return value_; }
  // The message with the table and the row (RowOfRead) named.
  std::string InRow(const std::string& table, const std::string& row) const;

 private:
  std::string column_;
  ado::Value value_;
  std::string cause_;
};

// The value of `column` of the current row of `rs` as an amount, a whole
// number or a text; a value it cannot be read as raises BadFieldValue. A
// column the read does not hold is the recordset's own error.
ado::Currency AmountField(ado::Recordset& rs, const std::string& column);
std::int32_t WholeNumberField(ado::Recordset& rs, const std::string& column);
std::string TextField(ado::Recordset& rs, const std::string& column);

// The current row of `rs`, a read of `table` on `cn`, as an error names it:
// by its ID where the read holds it or the table has one (the raw tables
// PriceNew_<n> and PriceNew_O: looked up by the row's part number, kind and
// the `value` it holds in `column`), with its part number and kind; else by
// its part number and kind; else by the names it holds.
std::string RowOfRead(ado::Recordset& rs, ado::Connection& cn, const std::string& table,
                      const std::string& column = "", const ado::Value& value = ado::Value());

// A read whose rows a loop takes one at a time: the recordset, its
// connection, the table and the statement that opened it.
struct RowSource {
  ado::Recordset& rs;
  ado::Connection& cn;
  std::string table;
  std::string statement;
};
// Runs `read` on the current row of the source. A BadFieldValue it raises
// comes out as an ado::Error that names the table, the row, the column and
// the value, with strSQL set back to the statement of the read: the one that
// gave the value, not whatever the row before it ran last.
void ReadRowOf(frmBrisvale& f, const RowSource& source, const std::function<void()>& read);

// The table number a Count value of `countTable` gives: a whole number from
// 0 to 32767, or a text that reads as one. Anything else is an error naming
// the count table and the value.
std::int16_t TableNumberOf(const ado::Value& count, const std::string& countTable);

// Opens `sql` (left in strSQL) in `rs` on `cn` and tells whether it found a
// row; `rs` is closed again. The one form of every lookup that only asks
// whether a row is there.
bool FindsRow(frmBrisvale& f, ado::AutoNew<ado::Recordset>& rs, ado::Connection& cn, const std::string& sql);

// Executes `write` on `cn`, then opens `readBack` in rsCheck, again while the
// read-back finds no row, kReadBackAttempts times at most; true once it finds
// one. Leaves the read-back in strSQL and rsCheck closed.
bool WriteUntilReadBack(frmBrisvale& f, ado::Connection& cn, const std::string& write,
                        const std::string& readBack);

}  // namespace corrisel
