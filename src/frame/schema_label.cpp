// The schema label of the Parvex database and the two dispatch tables that
// pick the routine of the label.
#include <array>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "insert/earlier/insert_earlier.h"
#include "update/update.h"

namespace corrisel {

namespace {

// The labels CheckSchemaLabel accepts. A label listed here without its own insert routine gets
// InsertNotAvailable rather than nullptr.
const std::array<const char*, 28> kSchemaLabels = {
    "Ver 3.1 SQL", "V.31",       "V.32",       "V.33",          "V.34",       "V.41",
    "V.42",        "V.43",       "V.45",       "V.46 (Bar)",    "V.51",       "V.61",
    "P.42",        "P.43",       "P.44 (Bar)", "P.45 (Bar)",    "P.46 (Bar)", "P.47001 (Bar)",
    "P.48 (Bar)",  "P.49 (Bar)", "P.52",       "P.61 (Bar)",    "P.62 (Bar)", "P.64 (Bar)",
    "P.65 (Bar)",  "P.66 (Bar)", "P.68 (Bar)", "D.47 (Bar)"};

// A label whose routine this build does not have: the transfer ends in the
// click's error handler, naming the label.
[[noreturn]] void NotAvailable(const std::string& what, const std::string& label) {
  throw ado::Error(what + " is not available for schema label " + label);
}

// Matches the InsertRoutine signature so InsertRoutineOf can return it; the call always throws,
// naming the trimmed label.
void InsertNotAvailable(frmBrisvale& f, std::int16_t&) {
  NotAvailable("New-part insertion", Trim(f.strSchemaLabel));
}

// No return statement is needed because NotAvailable is [[noreturn]].
std::int16_t UpdateNotAvailable(frmBrisvale& f, UpdateRow&) {
  NotAvailable("Existing-part update", Trim(f.strSchemaLabel));
}

using InsertRoutine = void (*)(frmBrisvale&, std::int16_t&);
using UpdateRoutine = std::int16_t (*)(frmBrisvale&, UpdateRow&);

// Several labels share one routine: "V.32", "V.41", "V.51", "V.61" and "P.42" all insert as "V.31"
// does. A label outside kSchemaLabels yields nullptr, and InsertNewParts then inserts nothing.
InsertRoutine InsertRoutineOf(const std::string& label) {
  if (label == "Ver 3.1 SQL") return InsertNewParts_Ver31SQL;
  if (label == "V.31") return InsertNewParts_V31;
  if (label == "V.32") return InsertNewParts_V31;
  if (label == "V.33") return InsertNewParts_V33;
  if (label == "V.34") return InsertNewParts_V34;
  if (label == "V.41") return InsertNewParts_V31;
  if (label == "V.42") return InsertNewParts_V42;
  if (label == "V.43") return InsertNewParts_V43;
  if (label == "V.45") return InsertNewParts_V45;
  if (label == "V.46 (Bar)") return InsertNewParts_V46Bar;
  if (label == "V.51") return InsertNewParts_V31;
  if (label == "V.61") return InsertNewParts_V31;
  if (label == "P.42") return InsertNewParts_V31;
  for (const char* known : kSchemaLabels)
    if (label == known) return InsertNotAvailable;
  return nullptr;
}

// Any label not listed, known or not, falls to UpdateExistingPart_Default, so the result is never
// null.
UpdateRoutine UpdateRoutineOf(const std::string& label) {
  if (label == "P.45 (Bar)") return UpdateExistingPart_P45Bar;
  if (label == "P.48 (Bar)") return UpdateExistingPart_P48Bar;
  if (label == "P.49 (Bar)") return UpdateExistingPart_P49Bar;
  if (label == "P.61 (Bar)") return UpdateExistingPart_P61Bar;
  if (label == "P.64 (Bar)") return UpdateNotAvailable;
  if (label == "P.65 (Bar)") return UpdateNotAvailable;
  if (label == "P.66 (Bar)") return UpdateExistingPart_P66Bar;
  if (label == "P.68 (Bar)") return UpdateExistingPart_P68Bar;
  return UpdateExistingPart_Default;
}

}  // namespace

bool IsKnownSchemaLabel(const std::string& label) {
  for (const char* known : kSchemaLabels)
    if (label == known) return true;
  return false;
}

// Returns 0 when System has no row or the label is unknown. An unknown label is still stored in
// f.strSchemaLabel, and the dispatchers read it from there.
std::int16_t CheckSchemaLabel(frmBrisvale& f) {
  f.strSQL = "Select Ver From System ";
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return 0;
  }
  f.strSchemaLabel = Trim(f.rsFind->Fields("Ver").ToText());
  f.rsFind->Close();
  return IsKnownSchemaLabel(Trim(f.strSchemaLabel)) ? 1 : 0;
}

// The routine works on a copy, so the caller's chunkNumber stays unchanged. The placeholder rows
// are written whether or not a routine ran, and the result is always 0.
std::int16_t InsertNewParts(frmBrisvale& f, std::int16_t& chunkNumber) {
  const std::string label = Trim(f.strSchemaLabel);
  if (InsertRoutine routine = InsertRoutineOf(label)) {
    std::int16_t copy = chunkNumber;
    routine(f, copy);
  }
  WriteAltPlaceholderRows(f);
  return 0;
}

void WriteAltPlaceholderRows(frmBrisvale& f) {
  const std::string label = Trim(f.strSchemaLabel);
  if (label == "P.66 (Bar)" || label == "P.68 (Bar)") return;
  // The brand number is the suffix of both table names, AltG<id> and Alt<id>.
  const std::string id = ado::SqlNumber(std::int64_t{f.lngBrandID});
  f.strSQL = "Delete From AltG" + id + " Where PartID = 0";
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = "Delete From Alt" + id + " Where AltID = 0";
  f.cnADO2->Execute(f.strSQL);
  // Only "P.49 (Bar)" takes the six-value row; every other label takes four values.
  if (label == "P.49 (Bar)")
    f.strSQL = "Insert Into Alt" + id + " Values( 0, 0, '', '', 0, 0 )";
  else
    f.strSQL = "Insert Into Alt" + id + " Values( 0, '', '', 0 )";
  f.cnADO2->Execute(f.strSQL);
}

std::int16_t UpdateExistingPart(frmBrisvale& f, UpdateRow& row) {
  // No null check is needed, because UpdateRoutineOf always returns a routine.
  return UpdateRoutineOf(Trim(f.strSchemaLabel))(f, row);
}

}  // namespace corrisel
