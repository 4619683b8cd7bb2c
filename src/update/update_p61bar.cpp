// The update of "P.61 (Bar)": that of the labels without a routine of their
// own, with the display prices written whenever the row carries them.
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel {

using namespace update_steps;

namespace {

void WritePart(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
               const std::string& modelText) {
  WritePartTexts(f, row, part, modelText, WritePtaEName, WritePtaTNameAndSortKey);
  WritePartPrices(f, row, part.PartID, "Price", "Sale", true);
}

}  // namespace

std::int16_t UpdateExistingPart_P61Bar(frmBrisvale& f, UpdateRow& row) {
  MatchByPartNoOrSearchKey(f, row, WritePart);
  return 0;
}

}  // namespace corrisel
