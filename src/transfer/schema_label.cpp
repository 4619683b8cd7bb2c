// The schema label of the Parvex database and the choice of its routines.
#include "helpers/helpers.h"
#include "transfer/transfer.h"

namespace corrisel {

bool IsKnownSchemaLabel(const std::string& label) { return FindSchemaRoutines(label) != nullptr; }

void ChooseSchemaRoutines(frmBrisvale& f) {
  // FindSchemaRoutines compares exactly, so the label is trimmed before the lookup.
  f.routinesLabel = Trim(f.strSchemaLabel);
  f.routines = FindSchemaRoutines(f.routinesLabel);
  // An unknown label still gets routines: the default updates and no insertion.
  if (f.routines == nullptr) f.routines = &RoutinesOutsideTheTable();
}

std::int16_t CheckSchemaLabel(frmBrisvale& f) {
  f.strSQL = "Select Ver From System ";
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  // With no System row, the label and routines stay as they were.
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return 0;
  }
  f.strSchemaLabel = Trim(f.rsFind->Fields("Ver").ToText());
  f.rsFind->Close();
  ChooseSchemaRoutines(f);
  // Routines are chosen even for an unknown label.
  return IsKnownSchemaLabel(f.routinesLabel) ? 1 : 0;
}

}  // namespace corrisel
