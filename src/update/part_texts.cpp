// The texts of a matched part: its first alternate number, names, model text,
// description and import mark, with the copies of names and model text in the
// shared tables MovementStock, SPG, Price and Sale.
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel::update_steps {

namespace {

// The Where clauses of the shared tables.
std::string ByPartAndBrand(const frmBrisvale& f, std::int32_t partId) {
  return " Where PartID = " + PartIdText(partId) + " And BrandID = " + BrandIdText(f);
}
std::string ByBrandAndPart(const frmBrisvale& f, std::int32_t partId) {
  return " Where BrandID = " + BrandIdText(f) + " And PartID = " + PartIdText(partId);
}
std::string ByPart(std::int32_t partId) { return " Where PartID = " + PartIdText(partId); }

void WriteEnglishNameCopies(frmBrisvale& f, const UpdateRow& row, std::int32_t partId) {
  RunStatement(f, "Update MovementStock Set EName = " + Quoted(row.EName) + ByPartAndBrand(f, partId));
  RunStatement(f, "Update SPG Set EName = " + Quoted(row.EName) + ByBrandAndPart(f, partId));
}

void WriteThaiNameCopies(frmBrisvale& f, const UpdateRow& row, std::int32_t partId) {
  RunStatement(f, "Update MovementStock Set TName = " + Quoted(row.TName) + ByPartAndBrand(f, partId));
  RunStatement(f, "Update SPG Set TName = " + Quoted(row.TName) + ByBrandAndPart(f, partId));
  RunStatement(f, "Update Price Set TName = " + Quoted(row.TName) + ByPartAndBrand(f, partId));
  RunStatement(f, "Update Sale Set TName = " + Quoted(row.TName) + ByPartAndBrand(f, partId));
}

void WriteModelText(frmBrisvale& f, const std::string& modelText, std::int32_t partId) {
  const std::string model = Quoted(modelText);
  RunStatement(f, "Update " + PartsTable(f) + " Set Model = " + model + ByPart(partId));
  RunStatement(f, "Update MovementStock Set Model = " + model + ByPartAndBrand(f, partId));
  RunStatement(f, "Update SPG Set Model = " + model + ByBrandAndPart(f, partId));
  RunStatement(f, "Update Price Set Model = " + model + ByPartAndBrand(f, partId));
  RunStatement(f, "Update Sale Set Model = " + model + ByPartAndBrand(f, partId));
}

}  // namespace

void WritePtaEName(frmBrisvale& f, const UpdateRow& row, std::int32_t partId, const std::string&) {
  RunStatement(f, "Update " + PartsTable(f) + " Set EName = " + Quoted(row.EName) + ByPart(partId));
}

std::string PtaTNameAndSortKeyStatement(const frmBrisvale& f, const UpdateRow& row,
                                        std::int32_t partId) {
  // The sort key is made from the Thai name as it came, blanks included.
  return "Update " + PartsTable(f) + " Set IndTName = " +
         Quoted(MakeThaiSortKey(ado::Value(row.TName))) + ", TName = " + Quoted(row.TName) +
         ByPart(partId);
}

void WritePtaTNameAndSortKey(frmBrisvale& f, const UpdateRow& row, std::int32_t partId,
                             const std::string&) {
  RunStatement(f, PtaTNameAndSortKeyStatement(f, row, partId));
}

void WritePartTexts(frmBrisvale& f, const UpdateRow& row, const MatchedPartRow& part,
                    const std::string& modelText, PtaNameWriter writeEnglishName,
                    PtaNameWriter writeThaiName) {
  // A part whose UpRec is set keeps its texts; only its prices follow the list.
  if (part.UpRec != 0) return;
  const std::int32_t id = part.PartID;
  if (!IsBlank(row.AltNO_1))
    RunStatement(f, "Update " + PartsTable(f) + " Set lAtNO = " + Quoted(row.AltNO_1) + ByPart(id));
  if (f.intUpdateNames != 1) return;

  // Values are tested trimmed and written as they came.
  if (!IsBlank(row.EName)) {
    writeEnglishName(f, row, id, modelText);
    WriteEnglishNameCopies(f, row, id);
  }
  if (!IsBlank(row.TName)) {
    writeThaiName(f, row, id, modelText);
    WriteThaiNameCopies(f, row, id);
  }
  if (!IsBlank(modelText)) WriteModelText(f, modelText, id);
  if (!IsBlank(row.Description))
    RunStatement(f, "Update " + PartsTable(f) + " Set Description = " + Quoted(row.Description) +
                        ByPart(id));
  if (!IsBlank(row.Import))
    RunStatement(f, "Update " + PartsTable(f) + " Set Import = " + Quoted(row.Import) + ByPart(id));
}

}  // namespace corrisel::update_steps
