// The names of the parts tables that keep search texts beside them: EFind
// with the English name, TFind with the Thai name. Each search text is the
// name, two blanks and the model text, so a search for either finds the part.
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel::update_steps {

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

void MatchByFPartNoAndUpdate(frmBrisvale& f, const UpdateRow& row, PartWriter write,
                             std::string_view priceColumn, std::string_view saleColumn) {
  const std::string key = StripSeparators(row.PartNO);
  // A part number that is blank, or nothing but separators, has no key: it
  // would find every part stored without one and overwrite them all with this
  // row. It finds no part and is queued like any row that matches none.
  if (key.empty()) {
    QueueUpdateRow(f, row);
    return;
  }
  MatchAndUpdate(f, row, PartMatchWhere(row.Kind, "FPartNO", key), write, priceColumn, saleColumn);
}

}  // namespace corrisel::update_steps
