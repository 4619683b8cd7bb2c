// The updates of "P.48 (Bar)" and "P.49 (Bar)": parts are found by FPartNO and
// the display prices are written whenever the row carries them. "P.48 (Bar)"
// warns when the connection is not open before it writes a Thai name.
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel {

namespace update_steps {

void WritePtaTNameAndSortKey_Checked(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                                     const std::string&) {
  f.strSQL = PtaTNameAndSortKeyStatement(f, row, partId);
  // The statement is still run after the warning; on a closed connection it
  // fails and ends the transfer.
  if (f.cnADO2->State() != 1) MsgBox(f, "cnADO2 ไม่เปิด", 0);
  f.cnADO2->Execute(f.strSQL);
}

}  // namespace update_steps

using namespace update_steps;

namespace {

void WritePart_P48Bar(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
                      const std::string& modelText) {
  WritePartTexts(f, row, part, modelText, WritePtaEName, WritePtaTNameAndSortKey_Checked);
  WritePartPrices(f, row, part.PartID, "Price", "Sale", true);
}

void WritePart_P49Bar(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
                      const std::string& modelText) {
  WritePartTexts(f, row, part, modelText, WritePtaEName, WritePtaTNameAndSortKey);
  WritePartPrices(f, row, part.PartID, "Price", "Sale", true);
}

}  // namespace

std::int16_t UpdateExistingPart_P48Bar(frmBrisvale& f, UpdateRow& row) {
  MatchAndUpdate(f, row, PartMatchWhere(row.Kind, "FPartNO", StripSeparators(row.PartNO)),
                 WritePart_P48Bar, "Price", "Sale");
  return 0;
}

std::int16_t UpdateExistingPart_P49Bar(frmBrisvale& f, UpdateRow& row) {
  MatchAndUpdate(f, row, PartMatchWhere(row.Kind, "FPartNO", StripSeparators(row.PartNO)),
                 WritePart_P49Bar, "Price", "Sale");
  return 0;
}

}  // namespace corrisel
