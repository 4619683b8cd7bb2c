// The update of "P.45 (Bar)": parts are found by FPartNO, the names carry
// their search texts EFind and TFind, and the prices go to Price1 and Sale1.
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel {

using namespace update_steps;

namespace {

// A name, two blanks and the model text, trimmed; the name alone when there
// is no model text.
std::string SearchText(const std::string& name, const std::string& modelText) {
  return Trim(Trim(name) + "  " + Trim(modelText));
}

void WritePtaENameAndEFind(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                           const std::string& modelText) {
  RunStatement(f, "Update " + PartsTable(f) + " Set EFind = " +
                      Quoted(SearchText(row.EName, modelText)) + ", EName = " + Quoted(row.EName) +
                      " Where PartID = " + PartIdText(partId));
}

void WritePtaTNameAndTFind(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                           const std::string& modelText) {
  RunStatement(f, "Update " + PartsTable(f) + " Set TFind = " +
                      Quoted(SearchText(row.TName, modelText)) + ", TName = " + Quoted(row.TName) +
                      " Where PartID = " + PartIdText(partId));
}

void WritePart(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
               const std::string& modelText) {
  WritePartTexts(f, row, part, modelText, WritePtaENameAndEFind, WritePtaTNameAndTFind);
  WritePartPrices(f, row, part.PartID, "Price1", "Sale1", false);
}

}  // namespace

std::int16_t UpdateExistingPart_P45Bar(frmBrisvale& f, UpdateRow& row) {
  MatchAndUpdate(f, row, PartMatchWhere(row.Kind, "FPartNO", StripSeparators(row.PartNO)),
                 WritePart, "Price1", "Sale1");
  return 0;
}

}  // namespace corrisel
