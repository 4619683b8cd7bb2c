// The update of "P.45 (Bar)": parts are found by FPartNO, the names carry
// their search texts EFind and TFind, and the prices go to Price1 and Sale1.
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel {

using namespace update_steps;

namespace {

void WritePart(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
               const std::string& modelText) {
  WritePartTexts(f, row, part, modelText, WritePtaENameAndEFind, WritePtaTNameAndTFind);
  WritePartPrices(f, row, part.PartID, "Price1", "Sale1", false);
}

}  // namespace

std::int16_t UpdateExistingPart_P45Bar(frmBrisvale& f, UpdateRow& row) {
  MatchByFPartNoAndUpdate(f, row, WritePart, "Price1", "Sale1");
  return 0;
}

}  // namespace corrisel
