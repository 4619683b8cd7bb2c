#pragma once
// The price-list preparation tools: procedures of the window that clean,
// correct, merge and split the brand price-list tables, and two that
// maintain the brand's Parvex parts. No control of the window starts them;
// staff run them one at a time from corrisel-prep (see tools.h).
//
// Every tool works on the connections as it finds them (cnADO1 on the brand
// price list, cnADO2 on Parvex), builds each statement in strSQL, opens no
// transaction of its own and shows its progress in txtQTY and txtPartNO.
// corrisel-prep runs each tool as one transaction on each database it
// writes (RunTool, tools.h). A tool that fails closes the window recordsets
// it had open before the error leaves it.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ado/value.h"
#include "frame/form.h"

namespace corrisel {

// ---- Common steps --------------------------------------------------------

// The 34 columns of a numbered price table, in their order.
const std::vector<std::string>& PriceColumns();
// The 32 columns of the raw tables: PriceColumns without PartNew and FPartNew.
const std::vector<std::string>& RawPriceColumns();

// How many times a write that must read back is tried before the tool stops.
inline constexpr int kConfirmAttempts = kReadBackAttempts;

// Fills one table-number list from a count table ("PriceNew_Count",
// "PriceList_Count", "PriceLast_Count"): its Count values in ascending order.
// A count table without rows leaves the list and its count as they were and
// gives false; the tool then does nothing for that family. A Count that is
// no whole table number (Null, a text, 2.5) stops the tool with an error
// naming the count table and the value (TableNumberOf, frame.h).
bool ReadTableNumbers(frmBrisvale& f, const std::string& countTable, std::vector<std::int16_t>& list,
                      std::int32_t& count);

// The numbers a count table lists, in the order read, repeats included,
// without touching the window's table lists (rsCheck, closed again).
std::vector<std::int16_t> ListedNumbers(frmBrisvale& f, const std::string& countTable);

// Replaces Null by '' in each text column and by 0 in Price and Sale, one
// statement per column in the order given.
void NullCleanup(frmBrisvale& f, const std::string& table, const std::vector<std::string>& columns);

// Runs the insert, then reads the row back from `table` by kind and part
// number (by part number alone when the kind is blank); repeats the insert
// while the read-back finds nothing, at most kConfirmAttempts times, then
// stops with an error naming the table and the part number.
void ConfirmedInsert(frmBrisvale& f, const std::string& insertSql, const std::string& table,
                     const std::string& kind, const std::string& partNo);

// The check-first form: opens `checkSql` in rsCheck and runs the write only
// while it finds nothing, kConfirmAttempts writes at most.
enum class CheckedWriteResult {
  kFound,     // the check found the row at once; nothing was written
  kWritten,   // found after one or more writes
  kNotFound,  // still missing after the last write
};
CheckedWriteResult CheckedWrite(frmBrisvale& f, const std::string& checkSql, const std::string& writeSql);
// CheckedWrite that stops with the error of ConfirmedInsert when the row was
// never found. Returns true when it wrote.
bool CheckedInsert(frmBrisvale& f, const std::string& checkSql, const std::string& insertSql,
                   const std::string& table, const std::string& partNo);

// The error of a write that never read back.
[[noreturn]] void ThrowNotConfirmed(const std::string& table, const std::string& partNo);

// Makes sure `table` has an index on `columns` (e.g. "FPartNew" or
// "PartNO, Kind"), named after the table and the columns, so that a per-row
// lookup by them is one seek instead of a walk over the whole table. An index
// of that name that is there already makes the statement fail, which is
// ignored; so is a missing table, which the tool's next statement reports. An
// error of the database itself (a full disk, an I/O error, a lock: see
// ado::DatabaseFailure) is raised.
void EnsureIndex(frmBrisvale& f, const std::string& table, const std::string& columns);

// ---- Stopping between rows -----------------------------------------------

// Asks the running tool to stop before its next row; `signal` is the signal
// that asked (SIGINT, SIGTERM), or 0 for a request without one. On the
// connections OpenToolConnections opens, it also interrupts the statement of
// the run that is going on. Safe to call from a signal handler.
void RequestToolStop(int signal = 0) noexcept;
// Withdraws the request (a new run starts without one).
void ClearToolStop() noexcept;
bool ToolStopRequested() noexcept;
// The signal of the request; 0 without a request or without a signal.
int ToolStopSignal() noexcept;

// How a tool ends when a stop was requested: at the start of a row, after
// the row before it was finished.
class ToolInterrupted : public std::runtime_error {
 public:
  ToolInterrupted() : std::runtime_error("interrupted") {}
};
// Throws ToolInterrupted when a stop was requested. ProgressLine calls it
// before each row; the statement tools between their statements.
void StopIfRequested();

// How a tool ends that went on past entries it could not merge or name: the
// error lists them. They are no failure of the run: what the tool did for
// the other entries stands (RunTool commits it) and a rerun tries them again.
// Not an ado::Error: nothing that catches the database's errors may take it
// for one.
class EntriesLeft : public std::runtime_error {
 public:
  explicit EntriesLeft(const std::string& list) : std::runtime_error(list) {}
};

// The per-row progress of a loop over `total` rows: first stops the tool if a
// stop was requested (StopIfRequested), then counts the row in `done`,
// sets txtQTY to `head`, the rows left in "  (" ... ")  " and the whole
// percent with " %", sets txtPartNO to `item` and lets the window process its
// events once. `head` is everything before the "  (" (the step text, and the
// brand and table number where the tool shows them).
void ProgressLine(frmBrisvale& f, const std::string& head, std::int32_t total, std::int32_t& done,
                  const std::string& item);
// The same for a step text that carries its own opening bracket (some end
// in " (" with one blank): txtQTY is `stepText`, the rows left, ")  ", the
// percent and " %".
void ProgressLineFrom(frmBrisvale& f, const std::string& stepText, std::int32_t total, std::int32_t& done,
                      const std::string& item);

// The part number of a row as progress lines show it: kind "-" part number,
// or the part number alone when the kind is blank.
std::string KindAndPartNo(const std::string& kind, const std::string& partNo);

// "'a', 'b', ..., Price, 'DisPrice', Sale, 'DisSale'": the 34 values of a row
// in PriceColumns order, each text quoted (quotes doubled), for
// "Insert Into <table> Values( " ... " )".
std::string PriceRowValues(const PriceRow& r);

// Closes the window recordsets that are open when a tool leaves by an error,
// each failure ignored, so the next tool or transfer starts clean. A tool
// holds one for its whole run.
class ToolRecordsets {
 public:
  explicit ToolRecordsets(frmBrisvale& f);
  ~ToolRecordsets();
  ToolRecordsets(const ToolRecordsets&) = delete;
  ToolRecordsets& operator=(const ToolRecordsets&) = delete;

 private:
  frmBrisvale& f_;
  int exceptions_;
};

// ---- Chunk-table build and clearing ---------------------------------------

// Rebuilds the numbered tables PriceList_<n> from the raw tables PriceNew_<n>.
// It stops with an error at the first table it cannot read or write, and in
// the split when PriceList_Count does not list every table the kept rows
// need; run as one transaction (RunTool), such a stop changes nothing.
void BuildChunkTables(frmBrisvale& f);
// Empties every table that PriceList_Count lists.
void ClearChunkTables(frmBrisvale& f);

// The stages of BuildChunkTables, in the order it runs them.
// 0: empties the intermediate table PriceList and the listed numbered tables.
void EmptyBuildTables(frmBrisvale& f);
// 1: cleans each raw table PriceNew_<n> in place and stages its rows, with
// the brand's part numbers, PartNew and FPartNew, in PriceList.
void StageRawRows(frmBrisvale& f);
// 2: keeps only the highest-priced rows of each Kind and FPartNew (on the
// FPartNew index of PriceList, which it makes sure of first).
void KeepTopPrices(frmBrisvale& f);
// The rows of each of the numbered tables 1 to 50; table 51 takes the rest.
inline constexpr std::int32_t kRowsPerChunkTable = 10000;

// 3: moves the rows, in PartNO order, into PriceList_1 to PriceList_51,
// `rowsPerTable` to a table (the build always uses kRowsPerChunkTable; a
// smaller number lets the overflow into table 51 be seen on a few rows).
// Every table it would write must be listed in PriceList_Count; otherwise
// it stops before writing any row. It makes sure PriceList and the tables it
// writes have their PartNO index first.
void SplitIntoChunkTables(frmBrisvale& f, std::int32_t rowsPerTable = kRowsPerChunkTable);

// The table number of the row at 0-based position `position` of the
// PartNO-ordered rows: `rowsPerTable` rows to each of tables 1 to 50, every
// further row to table 51.
std::int16_t ChunkNumber(std::int32_t position, std::int32_t rowsPerTable = kRowsPerChunkTable);

// ---- Parvex maintenance ------------------------------------------------------

// Links part `partId` of the brand to one vehicle model (or, for a blank
// model text, gives it the placeholder links of model 0). `modelText` comes
// back cleaned. Always 0. A PartID that the brand's parts table (Pta<BrandID>,
// or Pta_<code> under P.66 (Bar) and P.68 (Bar)) does not hold is an error
// naming it, before anything is written.
std::int16_t LinkPartToModel(frmBrisvale& f, const std::int32_t& partId, std::string& modelText);
// Deletes the brand's parts whose PartNO is '' with their alternate rows and
// group pairs, then sets the brand's part counter to the highest PartID left.
void PurgePartsWithoutPartNo(frmBrisvale& f);

// ---- Brand part-number shapers ------------------------------------------------
// Pure: no window state, no database.

// NISSAN, TOYOTA and UD: five characters, "-", five characters, a blank, the
// rest, after every blank is removed. A number with "-" as its sixth
// character only gets the blank after its eleventh; one with "." or "(" is
// left as it is. Null or a blank value gives the empty text.
std::string FormatPartNoDashed(const ado::Value& partNo);
// UD_VOLVO: "V" before what FormatPartNoDashed gives; never a lone "V".
std::string FormatPartNoDashedV(const ado::Value& partNo);
// The new ISUZU list: the search key of the number without its blanks.
std::string FormatPartNoPlain(const ado::Value& partNo);

// ---- Merges and corrections ---------------------------------------------------
// Reads the named columns of the current row of rsList (a read of `table`
// that strSQL opened) into a price row: texts as read (untrimmed), Price and
// Sale as currency, ID as a whole number. A Null in any of them, or a value
// that is no number in Price, Sale or ID, stops the tool with an error that
// names the table, the row (RowOfRead), the column and the value.
void ReadPriceRowFields(frmBrisvale& f, PriceRow& row, const std::vector<std::string>& columns,
                        const std::string& table);
// The models of a row joined as MakeModelText does.
std::string RowModelText(const PriceRow& row);
// The column names joined by ", " for a select or insert list.
std::string ColumnList(const std::vector<std::string>& columns);

// PriceList_New into PriceNew_1: new parts copied whole, changed prices set.
void MergePriceListNewToPriceNew(frmBrisvale& f);
// PriceList_New into the tables PriceList_Count lists: the prices of the
// first table that holds a part (by kind and FPartNew) are set; a part none
// holds is added to the highest-numbered table.
void MergePriceListNewToChunkTables(frmBrisvale& f);
// FORD: each PriceLast_<n> cleaned, then merged into PriceNew_1 by its part
// number without blanks, "/" and "-".
void MergePriceLastToPriceNew_Ford(frmBrisvale& f);

// Corrections of every PriceNew_<n> that PriceNew_Count lists.
void FixKindFirstChar(frmBrisvale& f);
void FixPartNo_Honda(frmBrisvale& f);
// FORD: PartNO and the alternates without blanks, "/" and "-". PriceNew_O
// keeps its numbers as written (copy-pad-enames finds them in either form).
void FixPartNo_Ford(frmBrisvale& f);
void SplitAlternateList(frmBrisvale& f);
void NormalizeFirstAlternate(frmBrisvale& f);
// The five alternate numbers of a comma-separated list: each item trimmed,
// empty items passed over, the fifth column taking the fifth item and
// everything after it as written (less trailing commas), so no item is lost.
std::array<std::string, 5> SplitAlternateItems(const std::string& list);

// ISUZU corrections of every PriceNew_<n> that PriceNew_Count lists.
void NormalizeKindCodes_Isuzu(frmBrisvale& f);
void DropShortPartNos_Isuzu(frmBrisvale& f);
void FillKindsFromParts_Isuzu(frmBrisvale& f);

// Clean-ups of PriceNew_1.
void ClearQuestionMarkTNames(frmBrisvale& f);
void ClearGarbledENames(frmBrisvale& f);
void ClearDotModels(frmBrisvale& f);
void NormalizeKindCodes(frmBrisvale& f);
void ClearLatinTNames(frmBrisvale& f);
void CopyPadENames(frmBrisvale& f);
void StripENameStars(frmBrisvale& f);
void FinishPriceNew1(frmBrisvale& f);
void EmptyStep(frmBrisvale& f);

}  // namespace corrisel
