// The update of every schema label without a routine of its own: parts are
// found by kind and PartNO; display prices are written under the labels whose
// parts carry them.
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel {

using namespace update_steps;

namespace {

void WritePart(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
               const std::string& modelText) {
  WritePartTexts(f, row, part, modelText, WritePtaEName, WritePtaTNameAndSortKey);
  WritePartPrices(f, row, part.PartID, "Price", "Sale", IsDisplayPriceLabel(f.strSchemaLabel));
}

}  // namespace

std::int16_t UpdateExistingPart_Default(frmBrisvale& f, UpdateRow& row) {
  MatchByPartNoOrSearchKey(f, row, WritePart);
  return 0;
}

}  // namespace corrisel
