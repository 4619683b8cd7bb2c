// The update of "P.64 (Bar)" and "P.65 (Bar)": parts are found by FPartNO and
// the names carry their search texts, as under "P.45 (Bar)", but the prices go
// to Price and Sale. No display price is ever written into a part.
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel {

using namespace update_steps;

namespace {

void WritePart(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
               const std::string& modelText) {
  WritePartTexts(f, row, part, modelText, WritePtaENameAndEFind, WritePtaTNameAndTFind);
  WritePartPrices(f, row, part.PartID, "Price", "Sale", false);
}

std::int16_t UpdateByFPartNoWithSearchTexts(frmBrisvale& f, UpdateRow& row) {
  MatchByFPartNoAndUpdate(f, row, WritePart, "Price", "Sale");
  return 0;
}

}  // namespace

std::int16_t UpdateExistingPart_P64Bar(frmBrisvale& f, UpdateRow& row) {
  return UpdateByFPartNoWithSearchTexts(f, row);
}

// The two labels share one parts table layout and one update.
std::int16_t UpdateExistingPart_P65Bar(frmBrisvale& f, UpdateRow& row) {
  return UpdateByFPartNoWithSearchTexts(f, row);
}

}  // namespace corrisel
