// The updates of "P.66 (Bar)" and "P.68 (Bar)". "P.68 (Bar)" names its
// tables with three digits and, for SUZUKI, first rewrites the part number
// of the part in every listed brand's tables.
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel {

using namespace update_steps;

namespace {

// The part number exactly as the row gives it, in the parts table, the
// price row and the document of the part; its key stays as it is. A number
// without a search key is found by nothing but its PartNO, which holds it
// with its kind: that form is kept, or the next transfer would not find the
// part and would add it again.
void RewriteSuzukiPartNo(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                         const std::string& brandSuffix) {
  if (f.strBrandName != "SUZUKI") return;
  const std::string partNo =
      Quoted(MakeSearchKey(row.PartNO).empty() ? MakeKeylessPartKindKey(row.PartNO, row.Kind) : row.PartNO);
  const std::string id = PartIdText(partId);
  RunStatement(f, "Update Pta_" + brandSuffix + " Set PartNO = " + partNo + " Where PartID = " + id);
  RunStatement(f, "Update Pta_Alt_" + brandSuffix + " Set AltNO = " + partNo + " Where AltID = " + id);
  RunStatement(f, "Update Pta_Doc Set PartNO = " + partNo + " Where PartID = " + id);
}

}  // namespace

std::int16_t UpdateExistingPart_P66Bar(frmBrisvale& f, UpdateRow& row) {
  UpdateNewestSchemaPart(f, row, "P.66 (Bar)", Pad2, nullptr);
  return 0;
}

std::int16_t UpdateExistingPart_P68Bar(frmBrisvale& f, UpdateRow& row) {
  UpdateNewestSchemaPart(f, row, "P.68 (Bar)", Pad3, RewriteSuzukiPartNo);
  return 0;
}

}  // namespace corrisel
