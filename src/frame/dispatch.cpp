// The routines of the checked schema label, reached through the window: the
// insertion with the price-row placeholder after it, and the update.
#include "ado/error.h"
#include "frame/frame.h"
#include "frame/schema_routines.h"
#include "helpers/helpers.h"

namespace corrisel {

// Throws unless routines were chosen and the trimmed label still equals the one they were chosen
// for, so a label changed after its check cannot reach another label's routines.
const SchemaRoutines& CheckedRoutines(frmBrisvale& f) {
  const std::string label = Trim(f.strSchemaLabel);
  if (f.routines == nullptr || label != f.routinesLabel)
    throw ado::Error("No routines chosen for schema label " + label);
  return *f.routines;
}

// The routine works on a copy, so the caller's chunkNumber never changes; the placeholder rows are
// written even when the label has no insert routine, and the result is always 0.
std::int16_t InsertNewParts(frmBrisvale& f, std::int16_t& chunkNumber) {
  const SchemaRoutines& routines = CheckedRoutines(f);
  if (routines.insert != nullptr) {
    std::int16_t copy = chunkNumber;
    routines.insert(f, copy);
  }
  WriteAltPlaceholderRows(f);
  return 0;
}

void WriteAltPlaceholderRows(frmBrisvale& f) {
  const AltPlaceholder placeholder = CheckedRoutines(f).altPlaceholder;
  if (placeholder == AltPlaceholder::None) return;
  const std::string id = ado::SqlNumber(std::int64_t{f.lngBrandID});
  // With brand 12 this clears PartID 0 from AltG12 and AltID 0 from Alt12, so the insert below
  // leaves a single placeholder row.
  f.strSQL = "Delete From AltG" + id + " Where PartID = 0";
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = "Delete From Alt" + id + " Where AltID = 0";
  f.cnADO2->Execute(f.strSQL);
  if (placeholder == AltPlaceholder::SixValues)
    f.strSQL = "Insert Into Alt" + id + " Values( 0, 0, '', '', 0, 0 )";
  else
    f.strSQL = "Insert Into Alt" + id + " Values( 0, '', '', 0 )";
  f.cnADO2->Execute(f.strSQL);
}

std::int16_t UpdateExistingPart(frmBrisvale& f, UpdateRow& row) {
  return CheckedRoutines(f).update(f, row);
}

}  // namespace corrisel
