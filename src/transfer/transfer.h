#pragma once
// The top of a transfer: the click and its passes, the schema label check and
// the table of routines per label. Nothing below this folder includes it.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/form.h"
#include "frame/schema_routines.h"

namespace corrisel {

// The click of cmdUpDate and the passes of a transfer.
void cmdUpDate_Click(frmBrisvale& f);
void RunTransfer(frmBrisvale& f);
std::int16_t HasPriceListAll(frmBrisvale& f);

// The routines of a label (exact comparison), or nullptr for a label that is
// not one of the 28.
const SchemaRoutines* FindSchemaRoutines(const std::string& label);
// What a label outside the table gets: no insertion, the default update in
// both passes, the four-value placeholder row.
const SchemaRoutines& RoutinesOutsideTheTable();
bool IsKnownSchemaLabel(const std::string& label);  // one of the 28, exactly
// The 28 labels, in the order of the table.
std::vector<std::string> KnownSchemaLabels();

// Reads the label from System into strSchemaLabel and chooses its routines:
// 1 for a known label, 0 otherwise (or without a System row).
std::int16_t CheckSchemaLabel(frmBrisvale& f);
// Chooses the routines of the trimmed strSchemaLabel (those outside the
// table for an unknown label).
void ChooseSchemaRoutines(frmBrisvale& f);

}  // namespace corrisel
